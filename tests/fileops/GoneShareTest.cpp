// A network share whose server ends while a file is copied off it: sshfs then gives the end of
// the file early, and the connection's abort after that. The copy fails with the read error
// naming the file, nothing of it stays under any name, and the file on the server is whole.
#include "fileops/FileTransfer.h"
#include "fileops/TransferFixture.h"
#include "support/InChild.h"
#include "support/RandomBytes.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr const char* Sshfs = "/usr/bin/sshfs";
constexpr const char* SftpServer = "/usr/lib/openssh/sftp-server";

// The file services of the fixture, ending the share's server after the copy's first read.
class ServerEnds : public ForwardingFileServices {
public:
    using ForwardingFileServices::ForwardingFileServices;

    pid_t server = 0;

    std::expected<std::int32_t, platform::DosError>
    _hread(platform::FileHandle handle, void* buffer, std::int32_t count) override {
        auto read = inner()._hread(handle, buffer, count);
        if (server > 0)
            ::kill(std::exchange(server, 0), SIGKILL);
        return read;
    }
};

using GoneShare = TransferFixture;

// Each routine in a child of its own, which mounts the share in a mount namespace of its own (no
// drive anyone else sees changes), serves it by an sftp-server it starts itself in place of ssh,
// and says what the routine reported; the share goes with the child.
TEST_F(GoneShare, ServerEndingMidCopyLeavesNoPartAndNamesTheFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a share of its own needs root";
    if (::access(Sshfs, X_OK) != 0 || ::access(SftpServer, X_OK) != 0 ||
        ::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "needs sshfs, OpenSSH's sftp-server and /dev/fuse";

    const std::string bytes = randomBytes(4 << 20, 32);
    tree.addFile("SERVED/SRC.BIN", bytes);
    tree.addFolder("SHARE");
    // sshfs runs this in place of ssh: the server, which says who it is first.
    tree.addFile("serve", "#!/bin/sh\necho $$ >'" + tree.path("server.pid") + "'\nexec " +
                              SftpServer + "\n");
    ASSERT_EQ(::chmod(tree.path("serve").c_str(), 0755), 0);
    const std::string mount = std::string(Sshfs) + " -o ssh_command='" + tree.path("serve") +
                              "' 'share:" + tree.path("SERVED") + "' '" + tree.path("SHARE") + "'";

    const struct {
        const char* name;
        void (*run)(std::string_view, std::string_view);
    } routines[] = {
        {"CopyFile", CopyFile}, {"MoveFile", MoveFile}, {"CopyOrRenameFile", CopyOrRenameFile}};
    const struct {
        const char* name;
        std::string toFile;
    } destinations[] = {{"new name", "D:\\OUT.BIN"}, {"existing file", "D:\\OLD.BIN"}};
    for (const auto& routine : routines) {
        for (const auto& destination : destinations) {
            SCOPED_TRACE(std::string(routine.name) + ", " + destination.name);
            otherDrive.addFile("OLD.BIN", "old");
            const std::string said = inChild([&]() -> std::string {
                if (std::system(mount.c_str()) != 0)
                    return "SKIP sshfs did not mount the share";
                ServerEnds ending(services);
                std::ifstream(tree.path("server.pid")) >> ending.server;
                const platform::SeamGuard<platform::FileServices> installed(
                    platform::fileServicesSeam, ending);
                const std::string failure =
                    failureOf([&] { routine.run(dos("SHARE\\SRC.BIN"), destination.toFile); });
                return ending.server != 0 ? "the copy never read" : failure;
            });
            if (said.starts_with("SKIP "))
                GTEST_SKIP() << said.substr(5);

            EXPECT_EQ(said, readError(dos("SHARE\\SRC.BIN")));
            EXPECT_TRUE(tree.read("SERVED/SRC.BIN") == bytes);
            EXPECT_EQ(tree.names("SERVED"), std::vector<std::string>{"SRC.BIN"});
            EXPECT_EQ(otherDrive.names(), std::vector<std::string>{"OLD.BIN"});
            EXPECT_EQ(otherDrive.read("OLD.BIN"), "old");
        }
    }
}

} // namespace
