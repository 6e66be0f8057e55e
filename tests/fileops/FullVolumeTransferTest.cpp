// Copies onto a file that must be written in place (further hard links, a folder that refuses
// new entries, a volume without room for a second copy), on a real volume that is full or nearly
// so: a copy that cannot fit is refused with the write error before anything is cut, and every
// name of the file keeps its bytes.
#include "app/MainWindowFixture.h"
#include "support/DosServices.h"
#include "support/ExpectedMessages.h"
#include "support/HostDrives.h"
#include "support/PlayedMedium.h"
#include "support/RandomBytes.h"
#include "support/ScratchVolume.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TSpeedButton.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

namespace {

const std::string Former = "8 bytes.";
const std::string Source = bytesOf('s', 139264);
const std::string Source122880 = bytesOf('s', 122880);

struct Row {
    const char* name;
    std::function<void(ScratchVolume&)> prepare; // before the volume is filled
    std::string toFile;                          // as typed, relative to the volume's folder
    std::string named;                           // the destination the error names
    std::map<std::string, std::string> after;    // host names -> bytes
    bool fails;
    long long freeBytes = 0; // left free after filling
};

// A file beside the target that was left behind, or "".
std::string leftBeside(const std::string& folder) {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->path().filename().string().starts_with(".v7"))
            return it->path().string();
    return "";
}

class FullVolumeTransfer : public MainWindowFixture {
protected:
    void SetUp() override {
        if (auto opened = ScratchVolume::open(ScratchVolume::Kind::Small); !opened)
            GTEST_SKIP() << opened.error();
        MainWindowState::HelpMode = 0;
    }

    // The user copies SRC.BIN with the panel; what the error box said, or "". namedPath is
    // given the full DOS path of a name in the volume's folder.
    platform::Text copyWithThePanel(const std::string& toFile, const std::string& named,
                                    platform::Text& namedPath) {
        DosServices host(hostRootAsC(), platform::HostPath(volume->folder()));
        namedPath = host.expandPath(named);
        platform::Text shown;
        {
            const platform::SeamGuard installed(platform::fileServicesSeam, host);
            MainWindowFixture::SetUp();
            click(window->SpeedButton1);
            window->Edit2->SetText("SRC.BIN");
            window->Edit3->SetText(toFile);
            recorder.Clear();
            click(window->BitBtn4);
            for (const auto& notice : recorder.Notices())
                if (notice.kind == NoticeKind::Failure)
                    shown = notice.text;
            MainWindowFixture::TearDown();
        }
        // The file services made the folder the process's working directory; left, it lets the
        // folder's inode go once the folder is removed.
        EXPECT_EQ(::chdir("/"), 0);
        return shown;
    }

    std::optional<ScratchVolume> volume;
};

TEST_F(FullVolumeTransfer, ACopyInPlaceStartsOnlyWithRoomForAllOfIt) {
    const Row rows[] = {
        {"a copy onto a hard-linked file on a full drive",
         [](ScratchVolume& v) {
             v.write("HL1.TXT", Former);
             ASSERT_EQ(::link(v.path("HL1.TXT").c_str(), v.path("HL2.TXT").c_str()), 0);
         },
         "hl1.txt",
         "HL1.TXT",
         {{"HL1.TXT", Former}, {"HL2.TXT", Former}},
         true},
        // As root the folder's mode refuses nothing, so the copy goes to a file beside the
        // target and fails as it is written; either way the former content stays.
        {"a copy onto a writable file in an unwritable folder on a full drive",
         [](ScratchVolume& v) {
             ASSERT_EQ(::mkdir(v.path("SUB").c_str(), 0755), 0);
             v.write("SUB/T.TXT", Former);
             ASSERT_EQ(::chmod(v.path("SUB").c_str(), 0555), 0);
         },
         "sub\\t.txt",
         "SUB\\T.TXT",
         {{"SUB/T.TXT", Former}},
         true},
        {"a copy onto a hard-linked file whose old bytes make the room",
         [](ScratchVolume& v) {
             v.write("HL1.TXT", bytesOf('o', 200000));
             ASSERT_EQ(::link(v.path("HL1.TXT").c_str(), v.path("HL2.TXT").c_str()), 0);
         },
         "hl1.txt",
         "HL1.TXT",
         {{"HL1.TXT", Source}, {"HL2.TXT", Source}},
         false},
        {"a copy of 122,880 bytes over a file of that size with 64 KiB free, in its own place",
         [](ScratchVolume& v) {
             v.write("SRC.BIN", Source122880);
             v.write("T.BIN", bytesOf('o', 122880));
         },
         "t.bin",
         "T.BIN",
         {{"T.BIN", Source122880}, {"SRC.BIN", Source122880}},
         false,
         65536},
        {"a copy over a file that its own blocks and the free room cannot hold",
         [](ScratchVolume& v) { v.write("T.BIN", Former); },
         "t.bin",
         "T.BIN",
         {{"T.BIN", Former}},
         true,
         65536},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        volume.reset(); // the volume is empty again before the next row fills it
        auto opened = ScratchVolume::open(ScratchVolume::Kind::Small);
        ASSERT_TRUE(opened) << opened.error();
        volume.emplace(std::move(*opened));
        volume->write("SRC.BIN", Source);
        row.prepare(*volume);
        volume->fill();
        volume->leaveFree(row.freeBytes);

        platform::Text named;
        const platform::Text shown = copyWithThePanel(row.toFile, row.named, named);
        if (row.fails)
            EXPECT_EQ(shown, inBox(writeError(named)));
        else
            EXPECT_EQ(shown, "");
        for (const auto& [name, bytes] : row.after)
            EXPECT_TRUE(volume->read(name) == bytes) << name << " holds other bytes";
        if (!row.after.contains("SRC.BIN")) {
            EXPECT_EQ(volume->read("SRC.BIN"), Source);
        }
        EXPECT_EQ(leftBeside(volume->folder()), "");
    }
}

// A stick or a share counts its free room but cannot reserve it, and another program takes that
// room once it was counted: the copy over a file that fits only in the file's own place claims
// the room before it touches the old bytes, so it fails with the write error naming the file,
// which keeps its name and every former byte.
TEST_F(FullVolumeTransfer, ACopyInPlaceWhoseRoomWasTakenMeanwhileKeepsTheFile) {
    auto opened = ScratchVolume::open(ScratchVolume::Kind::Small);
    ASSERT_TRUE(opened) << opened.error();
    volume.emplace(std::move(*opened));
    const std::string source = bytesOf('s', 2 << 20);
    const std::string former = bytesOf('o', 3 << 19);
    volume->write("SRC.BIN", source);
    volume->write("T.BIN", former);
    volume->fill();
    const PlayedMedium taken({.reserving = EOPNOTSUPP, .freeShownBeyond = 1 << 20});

    platform::Text named;
    const platform::Text shown = copyWithThePanel("t.bin", "T.BIN", named);

    EXPECT_EQ(shown, inBox(writeError(named)));
    EXPECT_TRUE(volume->read("T.BIN") == former) << "T.BIN holds other bytes";
    EXPECT_TRUE(volume->read("SRC.BIN") == source);
    EXPECT_EQ(leftBeside(volume->folder()), "");
}

} // namespace
