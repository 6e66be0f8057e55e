// A medium that goes away during a copy or a save: the share's server ends, the stick's FUSE
// driver ends, or the stick is unmounted lazily, each at a chosen call. Every time the box names
// the file, nothing partial stays under any name, the file read is whole, and once the medium is
// back the next copy and save of the same name work.
#include "editor/MemoFile.h"
#include "fileops/FileTransfer.h"
#include "fileops/TransferFixture.h"
#include "support/DosServices.h"
#include "support/InChild.h"
#include "support/RandomBytes.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr const char* Sshfs = "/usr/bin/sshfs";
constexpr const char* SftpServer = "/usr/lib/openssh/sftp-server";
constexpr const char* ExfatMount = "/usr/sbin/mount.exfat-fuse";
constexpr const char* ExfatFormat = "/usr/sbin/mkfs.exfat";

// The call at which the medium goes.
enum class Moment {
    BeforeFirstRead,
    AfterFirstRead,
    BeforeLastRead,
    AfterFirstWrite,
    BeforeCommit
};

// The program's own file services, ending the medium once, at the moment chosen: the read
// counts are of the file read, the write and the commit of the file written (the copy's
// destination or the saved file).
class EndingFileSystem : public DosServices {
public:
    using DosServices::DosServices;

    Moment moment = Moment::BeforeFirstRead;
    std::int64_t sourceLength = 0;
    std::function<void()> end;

    std::expected<std::int32_t, platform::DosError>
    _hread(platform::FileHandle handle, void* buffer, std::int32_t count) override {
        // The handle reads ahead of the caller by up to a block, so "the last read" is the last
        // one that still has to reach the medium: the block in hand cannot hold the file's end.
        if (moment == Moment::BeforeFirstRead ||
            (moment == Moment::BeforeLastRead && read_ + BlockAhead + count >= sourceLength))
            endOnce();
        auto got = DosServices::_hread(handle, buffer, count);
        if (got)
            read_ += *got;
        if (moment == Moment::AfterFirstRead)
            endOnce();
        return got;
    }
    std::expected<std::int32_t, platform::DosError>
    _hwrite(platform::FileHandle handle, const void* buffer, std::int32_t count) override {
        written_.insert(handle);
        auto put = DosServices::_hwrite(handle, buffer, count);
        if (moment == Moment::AfterFirstWrite)
            endOnce();
        return put;
    }
    std::expected<void, platform::DosError> _lclose(platform::FileHandle handle) override {
        if (moment == Moment::BeforeCommit && written_.contains(handle))
            endOnce();
        return DosServices::_lclose(handle);
    }

    bool ended() const { return ended_; }

private:
    void endOnce() {
        if (!std::exchange(ended_, true))
            end();
    }

    static constexpr auto BlockAhead = DosServices::ReadAhead;
    std::int64_t read_ = 0;
    std::set<platform::FileHandle> written_;
    bool ended_ = false;
};

// The pid of the process whose command line holds the text (the FUSE driver of one mount), or 0.
pid_t processWith(const std::string& text) {
    pid_t found = 0;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0 || pid == ::getpid())
                continue;
            // Read with plain calls: a process that ends meanwhile (other tests run beside this
            // one) fails the read with ESRCH, which the stream library would throw for.
            const int fd =
                ::open(("/proc/" + std::string(entry->d_name) + "/cmdline").c_str(), O_RDONLY);
            if (fd < 0)
                continue;
            std::string line;
            char chunk[4096];
            for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;)
                line.append(chunk, static_cast<std::size_t>(got));
            ::close(fd);
            if (line.find(text) != std::string::npos)
                found = pid;
        }
        ::closedir(proc);
    }
    return found;
}

// Waits until the process has ended (not for a time: its pidfd says so).
void waitUntilEnded(pid_t pid) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return; // gone already
    pollfd ended{fd, POLLIN, 0};
    while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(fd);
}

// Ends, when it goes, every FUSE driver still serving a mount point: one that a child left
// running when it failed midway would hold its medium (and the loop device under it) for good.
class DriversOf {
public:
    explicit DriversOf(std::string mountPoint) : mountPoint_(std::move(mountPoint)) {}
    ~DriversOf() {
        while (const pid_t driver = processWith(mountPoint_)) {
            ::kill(driver, SIGKILL);
            waitUntilEnded(driver);
        }
    }
    DriversOf(const DriversOf&) = delete;
    DriversOf& operator=(const DriversOf&) = delete;

private:
    std::string mountPoint_;
};

// A loop device over an image file, detached again with the object.
class LoopDevice {
public:
    explicit LoopDevice(const std::string& image) {
        if (FILE* found = ::popen(("losetup --find --show '" + image + "'").c_str(), "r")) {
            char line[128] = {};
            if (std::fgets(line, sizeof line, found) != nullptr)
                path_ = std::string(line).substr(0, std::string(line).find('\n'));
            ::pclose(found);
        }
    }
    ~LoopDevice() {
        if (!path_.empty())
            static_cast<void>(std::system(("losetup --detach '" + path_ + "'").c_str()));
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    // The device ("/dev/loop3"), or empty when none could be had.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// What the routines do on the medium and with which name the box should speak.
enum class Action { CopyOff, CopyOnto, Save };

struct Row {
    const char* name;
    Action action;
    Moment moment;
};

// How a test brings its medium and takes it away.
struct Medium {
    // Mounts it at MEDIUM in the tree; empty, or why it could not.
    std::function<std::string()> mount;
    // Takes it away in the middle of a routine.
    std::function<void()> end;
    // Waits until what served it has gone, once the routine let go of it.
    std::function<void()> settle = [] {};
};

class EndedMedium : public TransferFixture {
protected:
    // Plays one row in a child: the medium is mounted at MEDIUM (drive c:, in the tree), the
    // routine runs with the medium ending at the moment, and the child says the box's text.
    std::string play(const Row& row, const Medium& medium) {
        return inChild([&]() -> std::string {
            if (std::string failed = medium.mount(); !failed.empty())
                return "SKIP " + failed;
            std::string said;
            bool ended = false;
            {
                EndingFileSystem ending(twoDrives(otherDrive.root()),
                                        platform::HostPath(tree.root()));
                ending.moment = row.moment;
                ending.sourceLength = static_cast<std::int64_t>(Bytes.size());
                ending.end = medium.end;
                const platform::SeamGuard<platform::FileServices> installed(
                    platform::fileServicesSeam, ending);
                said = failureOf([&] {
                    switch (row.action) {
                    case Action::CopyOff:
                        CopyFile(dos("MEDIUM\\SRC.BIN"), "D:\\OLD.BIN");
                        break;
                    case Action::CopyOnto:
                        CopyFile("D:\\SRC.BIN", dos("MEDIUM\\OLD.BIN"));
                        break;
                    case Action::Save:
                        editor::MemoFile::save(dos("MEDIUM\\OLD.BIN"), Bytes.substr(0, 20000));
                        break;
                    }
                });
                ended = ending.ended();
            }
            ::umount2(tree.path("MEDIUM").c_str(), MNT_DETACH);
            medium.settle();
            if (!ended)
                return "the medium never went";
            return said;
        });
    }

    // Writes the row's files onto the medium through a mount of their own, so that the row's
    // routine finds none of their bytes held by the kernel and reads them off the medium.
    std::string seed(const Medium& medium) {
        return inChild([&]() -> std::string {
            if (std::string failed = medium.mount(); !failed.empty())
                return "SKIP " + failed;
            writeDurably(tree.path("MEDIUM/SRC.BIN"), Bytes);
            writeDurably(tree.path("MEDIUM/OLD.BIN"), "old");
            const bool unmounted = ::umount2(tree.path("MEDIUM").c_str(), 0) == 0;
            medium.settle();
            return unmounted ? "" : "the seeded medium did not unmount";
        });
    }

    // In a fresh child with the medium back: the medium's files as the killed routine left them
    // (its hidden temporaries aside), then, once the program swept what the killed routine
    // left, a copy onto the medium, one off it and a save of the same name, and every name of
    // the medium's folder after them.
    std::string nextCopyAndSave(const Medium& medium) {
        return inChild([&]() -> std::string {
            if (std::string failed = medium.mount(); !failed.empty())
                return "SKIP " + failed;
            const std::string before = describe(realNamesIn(tree.path("MEDIUM")));
            DosServices::sweepLeftovers(platform::HostPath(tree.path("MEDIUM")));
            DosServices::sweepLeftovers(platform::HostPath(otherDrive.root()));
            const std::string said = failureOf([&] {
                CopyFile("D:\\SRC.BIN", dos("MEDIUM\\OLD.BIN"));
                CopyFile(dos("MEDIUM\\OLD.BIN"), "D:\\OLD.BIN");
                editor::MemoFile::save(dos("MEDIUM\\OLD.BIN"), "saved");
            });
            const std::string after = describe(namesIn(tree.path("MEDIUM")));
            ::umount2(tree.path("MEDIUM").c_str(), MNT_DETACH);
            medium.settle();
            return before + " / " + said + " / " + after;
        });
    }

    // What nextCopyAndSave says when nothing partial stayed and the next routines worked.
    static constexpr const char* AsItWasThenWorking =
        "OLD.BIN=old SRC.BIN=whole / (no failure) / OLD.BIN=saved SRC.BIN=whole";

    // The names of the medium's folder with what each holds, short.
    std::string describe(const std::vector<std::string>& names) const {
        std::string said;
        for (const auto& name : names) {
            std::ifstream file(tree.path("MEDIUM/" + name), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), {}};
            said += (said.empty() ? "" : " ") + name + "=" +
                    (bytes == Bytes      ? std::string("whole")
                     : bytes.size() <= 8 ? bytes
                                         : std::to_string(bytes.size()) + " bytes");
        }
        return said;
    }

    // Writes a file through the mount and waits until the medium holds it.
    static void writeDurably(const std::string& path, const std::string& bytes) {
        { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
        const int fd = ::open(path.c_str(), O_RDONLY);
        ::fsync(fd);
        ::close(fd);
    }

    // The box the row should give: the file read for a copy off, the file written otherwise.
    std::string expectedBox(const Row& row, const std::string& said) const {
        switch (row.action) {
        case Action::CopyOff:
            return readError(dos("MEDIUM\\SRC.BIN"));
        case Action::CopyOnto:
            // Whether the write or the making of the destination failed depends on where the
            // medium went; either names the file.
            return said == createError(expanded("MEDIUM\\OLD.BIN"))
                       ? said
                       : writeError(expanded("MEDIUM\\OLD.BIN"));
        case Action::Save:
            return said == createError(dos("MEDIUM\\OLD.BIN")) ? said
                                                               : writeError(dos("MEDIUM\\OLD.BIN"));
        }
        return {};
    }

    // The local side as it was: the file read whole, the file written keeps its former bytes,
    // no other name.
    void expectLocalSideAsItWas() {
        EXPECT_TRUE(otherDrive.read("SRC.BIN") == Bytes);
        EXPECT_TRUE(otherDrive.read("OLD.BIN") == "old")
            << otherDrive.read("OLD.BIN").size() << " bytes under the destination's name";
        EXPECT_EQ(otherDrive.names(), (std::vector<std::string>{"OLD.BIN", "SRC.BIN"}));
    }

    // The names in a folder of the medium's own side (read there, not through the medium).
    static std::vector<std::string> namesIn(const std::string& folder) {
        std::vector<std::string> names;
        if (DIR* listing = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(listing)) {
                const std::string_view name = entry->d_name;
                if (name != "." && name != "..")
                    names.emplace_back(name);
            }
            ::closedir(listing);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The names of the medium's folder that are not the program's own hidden temporaries.
    static std::vector<std::string> realNamesIn(const std::string& folder) {
        auto names = namesIn(folder);
        std::erase_if(names,
                      [](const std::string& name) { return DosServices::isTemporaryName(name); });
        return names;
    }

    const std::string Bytes = randomBytes(4 << 20, 33);
};

constexpr Row Rows[] = {
    {"copy off, before the first read", Action::CopyOff, Moment::BeforeFirstRead},
    {"copy off, after the first read", Action::CopyOff, Moment::AfterFirstRead},
    {"copy off, before the last read", Action::CopyOff, Moment::BeforeLastRead},
    {"copy onto, after the first write", Action::CopyOnto, Moment::AfterFirstWrite},
    {"copy onto, before the commit", Action::CopyOnto, Moment::BeforeCommit},
    {"save, after the write", Action::Save, Moment::AfterFirstWrite},
    {"save, before the commit", Action::Save, Moment::BeforeCommit},
};

// A share served by an sftp-server the child starts itself in place of ssh, ended by killing it.
TEST_F(EndedMedium, ShareWhoseServerEnds) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a share of its own needs root";
    if (::access(Sshfs, X_OK) != 0 || ::access(SftpServer, X_OK) != 0 ||
        ::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "needs sshfs, OpenSSH's sftp-server and /dev/fuse";

    tree.addFolder("MEDIUM");
    tree.addFile("serve", "#!/bin/sh\necho $$ >'" + tree.path("server.pid") + "'\nexec " +
                              SftpServer + "\n");
    ASSERT_EQ(::chmod(tree.path("serve").c_str(), 0755), 0);
    // Every read goes to the server when it is made (no read-ahead of the kernel's or of sshfs's
    // own), so a read after the server ended meets its end whichever part of the file it asks for.
    const std::string command = std::string(Sshfs) + " -o direct_io,no_readahead -o ssh_command='" +
                                tree.path("serve") + "' 'share:" + tree.path("SERVED") + "' '" +
                                tree.path("MEDIUM") + "'";
    const DriversOf drivers(tree.path("MEDIUM"));
    Medium share;
    share.mount = [&]() -> std::string {
        return std::system(command.c_str()) == 0 ? "" : "sshfs did not mount the share";
    };
    share.end = [&] {
        pid_t server = 0;
        std::ifstream(tree.path("server.pid")) >> server;
        if (server <= 0)
            return;
        ::kill(server, SIGKILL);
        // The kill lands when the server is next scheduled; on a loaded machine it could still
        // answer a request or two. The medium has ended once the server is gone or a zombie.
        for (int i = 0; i < 5000; ++i) {
            std::ifstream stat("/proc/" + std::to_string(server) + "/stat");
            std::string pid, name, state;
            if (!(stat >> pid >> name >> state) || state == "Z" || state == "X")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };

    for (const auto& row : Rows) {
        SCOPED_TRACE(row.name);
        tree.addFile("SERVED/SRC.BIN", Bytes);
        tree.addFile("SERVED/OLD.BIN", "old");
        otherDrive.addFile("SRC.BIN", Bytes);
        otherDrive.addFile("OLD.BIN", "old");

        const std::string said = play(row, share);
        if (said.starts_with("SKIP "))
            GTEST_SKIP() << said.substr(5);
        EXPECT_EQ(said, expectedBox(row, said));
        expectLocalSideAsItWas();
        EXPECT_TRUE(tree.read("SERVED/SRC.BIN") == Bytes);
        EXPECT_EQ(tree.read("SERVED/OLD.BIN"), "old");
        EXPECT_EQ(realNamesIn(tree.path("SERVED")),
                  (std::vector<std::string>{"OLD.BIN", "SRC.BIN"}));

        // With the share back, what the killed routine left goes and the same names work.
        EXPECT_EQ(nextCopyAndSave(share), AsItWasThenWorking);
        EXPECT_TRUE(otherDrive.read("OLD.BIN") == Bytes) << "the copy back is not whole";
        EXPECT_EQ(namesIn(tree.path("SERVED")), (std::vector<std::string>{"OLD.BIN", "SRC.BIN"}));
        EXPECT_EQ(otherDrive.names(), (std::vector<std::string>{"OLD.BIN", "SRC.BIN"}));
    }
}

// An exFAT stick of the test's own (an image on a loop device) mounted by its FUSE driver, taken
// away by killing the driver or by a lazy unmount.
TEST_F(EndedMedium, StickWhoseDriverEndsOrThatIsUnmountedLazily) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a stick of its own needs root";
    if (::access(ExfatMount, X_OK) != 0 || ::access(ExfatFormat, X_OK) != 0 ||
        ::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "needs exfat-fuse, exfatprogs and /dev/fuse";

    tree.addFolder("MEDIUM");
    tree.addFile("stick.img");
    ASSERT_EQ(::truncate(tree.path("stick.img").c_str(), 64 << 20), 0);
    const LoopDevice loop(tree.path("stick.img"));
    if (loop.path().empty())
        GTEST_SKIP() << "no loop device could be set up";
    // Goes before the loop device, which a driver left running would keep busy.
    const DriversOf drivers(tree.path("MEDIUM"));

    pid_t driver = 0;
    Medium stick;
    stick.mount = [&]() -> std::string {
        const std::string command = std::string(ExfatMount) + " '" + loop.path() + "' '" +
                                    tree.path("MEDIUM") + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return "exfat-fuse did not mount the stick";
        driver = processWith(tree.path("MEDIUM"));
        return driver > 0 ? "" : "the stick's driver is not to be found";
    };
    stick.settle = [&] { waitUntilEnded(driver); };
    const struct {
        const char* name;
        std::function<void()> end;
        bool (*mayComplete)(const Row&);
    } ways[] = {
        {"driver killed", [&] { ::kill(driver, SIGKILL); },
         [](const Row& row) { return row.moment == Moment::BeforeLastRead; }},
        {"lazy unmount", [&] { ::umount2(tree.path("MEDIUM").c_str(), MNT_DETACH); },
         [](const Row&) { return true; }},
    };

    for (const auto& way : ways) {
        stick.end = way.end;
        for (const auto& row : Rows) {
            SCOPED_TRACE(std::string(way.name) + ", " + row.name);
            const std::string format =
                std::string(ExfatFormat) + " '" + loop.path() + "' >/dev/null 2>&1";
            ASSERT_EQ(std::system(format.c_str()), 0);
            otherDrive.addFile("SRC.BIN", Bytes);
            otherDrive.addFile("OLD.BIN", "old");

            const std::string seeded = seed(stick);
            if (seeded.starts_with("SKIP "))
                GTEST_SKIP() << seeded.substr(5);
            ASSERT_EQ(seeded, "");

            const std::string said = play(row, stick);
            if (said.starts_with("SKIP "))
                GTEST_SKIP() << said.substr(5);
            // A lazily unmounted stick lives on while the source is open, and a dead driver's
            // bytes the kernel already read ahead are still given: such a copy off may complete,
            // and must then be whole.
            if (said == NoFailure && row.action == Action::CopyOff && way.mayComplete(row)) {
                EXPECT_TRUE(otherDrive.read("OLD.BIN") == Bytes) << "a complete copy not whole";
                otherDrive.addFile("OLD.BIN", "old");
            } else {
                EXPECT_EQ(said, expectedBox(row, said));
            }
            expectLocalSideAsItWas();

            EXPECT_EQ(nextCopyAndSave(stick), AsItWasThenWorking);
            EXPECT_TRUE(otherDrive.read("OLD.BIN") == Bytes) << "the copy back is not whole";
            EXPECT_EQ(otherDrive.names(), (std::vector<std::string>{"OLD.BIN", "SRC.BIN"}));
        }
    }
}

} // namespace
