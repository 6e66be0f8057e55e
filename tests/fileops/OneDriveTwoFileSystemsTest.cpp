// A drive that holds another host file system below its root (a volume mounted in one of its
// folders): a rename cannot reach across, so a move or copy-or-rename copies the bytes, and the
// copy keeps the file's time stamp as a move within a drive does. Across drive letters a copy is
// a new file with the time of the copy.
#include "core/Exception.h"
#include "fileops/FileTransfer.h"
#include "platform/CodePage932.h"
#include "support/DosServices.h"
#include "support/HostDrives.h"
#include "support/ScratchVolume.h"
#include "support/TemporaryTree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace {

constexpr time_t OldTime = 981173106; // 2001-02-03

time_t modified(const std::string& host) {
    struct stat status {};
    return ::stat(host.c_str(), &status) == 0 ? status.st_mtime : 0;
}

class OneDriveTwoFileSystems : public testing::Test {
protected:
    void SetUp() override {
        auto opened = ScratchVolume::open(ScratchVolume::Kind::Other);
        if (!opened)
            GTEST_SKIP() << opened.error();
        volume.emplace(std::move(*opened));
    }

    // c: the host's root, holding the tree and the volume; d: the volume's folder again.
    platform::DriveTable drives() const { return twoDrives(volume->folder()); }

    std::optional<ScratchVolume> volume;
    TemporaryTree tree;
};

TEST_F(OneDriveTwoFileSystems, AMoveThatMustCopyKeepsTheTimeStampWithinADrive) {
    // The volume's folder as the program names it on c:.
    const platform::Text onC = DosServices(hostRootAsC(), platform::HostPath(volume->folder()))
                                   .currentDirectory('c')
                                   .value_or("");
    ASSERT_GT(onC.size(), 3u) << onC;
    const struct {
        const char* name;
        void (*routine)(std::string_view, std::string_view);
        std::string toFile;
        bool keepsTime;
        bool keepsSource;
    } rows[] = {
        {"MoveFile within the drive", MoveFile, onC + "\\MOVED.TXT", true, false},
        {"CopyOrRenameFile within the drive", CopyOrRenameFile, onC + "\\MOVED.TXT", true, true},
        {"MoveFile to another drive", MoveFile, "D:\\MOVED.TXT", false, false},
        {"CopyFile within the drive", CopyFile, onC + "\\MOVED.TXT", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tree.addFile("SRC.TXT", "the bytes");
        const timespec times[2] = {{OldTime, 0}, {OldTime, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, tree.path("SRC.TXT").c_str(), times, 0), 0);
        DosServices host(drives(), platform::HostPath(tree.root()));
        const platform::SeamGuard installed(platform::fileServicesSeam, host);

        try {
            row.routine("SRC.TXT", row.toFile);
        } catch (const Exception& failure) {
            ADD_FAILURE() << failure.Message();
        }
        const std::string moved = volume->path("MOVED.TXT");
        EXPECT_EQ(modified(moved) == OldTime, row.keepsTime) << modified(moved);
        EXPECT_EQ(tree.exists("SRC.TXT"), row.keepsSource);
        EXPECT_EQ(std::filesystem::file_size(moved), 9u);
        std::filesystem::remove(moved);
        if (tree.exists("SRC.TXT"))
            tree.remove("SRC.TXT");
    }
}

} // namespace
