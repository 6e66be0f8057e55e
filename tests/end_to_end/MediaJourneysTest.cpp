// The real program on the media users plug in: exFAT, NTFS and FAT sticks through FUSE, a
// network share, a disk mounted without execution, each where a desktop mounts it, so that the
// program sees it as a drive of its own. The test lane names the medium in VEKO74_MEDIA_ROOT
// and VEKO74_MEDIA_KIND; without one these skip, saying why.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"
#include "support/FileTree.h"
#include "support/ScratchVolume.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh folder on the medium; the program is started there, so its drive is the medium's.
class MediaJourney : public EndToEndFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        auto opened = ScratchVolume::open(ScratchVolume::Kind::Medium);
        if (!opened)
            GTEST_SKIP() << opened.error();
        volume.emplace(std::move(*opened));
        EndToEndFixture::SetUp();
    }
    void TearDown() override {
        EndToEndFixture::TearDown();
        volume.reset();
    }

    // Waits until the folder on the medium holds exactly this tree.
    testing::AssertionResult Holds(const std::string& folder, const Tree& expected) {
        const bool held = Eventually(
            [&] {
                // A file may come or go while the tree is read: then it is read again.
                try {
                    return treeOf(folder) == expected;
                } catch (const std::exception&) {
                    return false;
                }
            },
            "the files " + describe(expected));
        if (held)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "they are " << describe(treeOf(folder));
    }

    std::optional<ScratchVolume> volume;
};

std::string mediumName(const testing::TestParamInfo<std::string>& info) {
    return info.param;
}

enum class Button { Copy, Move };

struct TransferCase {
    const char* name;
    Tree before;
    int chosenEntry; // in the file list, sorted with case ignored
    Button button;
    std::string to;
    Tree after;
};

const TransferCase transferCases[] = {
    // On one drive a copy to a new name renames, so the file is found under the new name only.
    {"copy to a new name",
     {{"A.TXT", "alpha\r\n"}},
     0,
     Button::Copy,
     "B.TXT",
     {{"B.TXT", "alpha\r\n"}}},
    {"copy over an existing file",
     {{"A.TXT", "alpha\r\n"}, {"B.TXT", "old"}},
     0,
     Button::Copy,
     "B.TXT",
     {{"A.TXT", "alpha\r\n"}, {"B.TXT", "alpha\r\n"}}},
    {"move into a folder",
     {{"A.TXT", "alpha\r\n"}, {"SUB/", ""}},
     0,
     Button::Move,
     "SUB",
     {{"SUB/", ""}, {"SUB/A.TXT", "alpha\r\n"}}},
    {"move to a new name, a rename",
     {{"A.TXT", "alpha\r\n"}, {"Z.TXT", "zulu"}},
     0,
     Button::Move,
     "R.TXT",
     {{"R.TXT", "alpha\r\n"}, {"Z.TXT", "zulu"}}},
};

using MediaTransferJourney = MediaJourney;

TEST_P(MediaTransferJourney, CopiesAndMovesLeaveTheFilesOnTheMediumAsTheySay) {
    int number = 0;
    for (const TransferCase& row : transferCases) {
        SCOPED_TRACE(row.name);
        const std::string folder = volume->path("ROW" + std::to_string(++number));
        fs::create_directory(folder);
        put(folder, row.before);
        ASSERT_NO_FATAL_FAILURE(StartProgramIn(folder));

        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(row.chosenEntry)));
        ASSERT_NO_FATAL_FAILURE(
            ClickAt(row.button == Button::Copy ? Spots::CopyButton : Spots::MoveButton));
        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
        ASSERT_NO_FATAL_FAILURE(Type(row.to));
        ASSERT_NO_FATAL_FAILURE(Key("Return"));

        EXPECT_TRUE(Holds(folder, row.after));
        // The panel went without an error: the next box is the Help button's.
        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
        EXPECT_TRUE(NextNoticeReads("ヘルプモード"));
        program_.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Media, MediaTransferJourney, testing::Values(ScratchVolume::mediumKind()),
                         mediumName);

using MediaEditorJourney = MediaJourney;

TEST_P(MediaEditorJourney, ReadKeepsABackupAndSaveWritesOverTheFileAndANewOne) {
    volume->write("NOTE.TXT", "one\ntwo\n");
    ASSERT_NO_FATAL_FAILURE(StartProgramIn(volume->folder()));
    // The first editor lies below the window's first height.
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    LetTheSizeSettle();

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ReadButton));
    // The backup holds the text as read, with its line breaks made CR LF.
    ASSERT_TRUE(Eventually([&] { return volume->read("NOTE.BAK") == "one\r\ntwo\r\n"; },
                           "NOTE.BAK with what was read"))
        << volume->read("NOTE.BAK");

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FirstMemo));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+End"));
    ASSERT_NO_FATAL_FAILURE(Type("three"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SaveButton));
    ASSERT_TRUE(NextNoticeReads("セーブしちゃいました"));
    EXPECT_EQ(volume->read("NOTE.TXT"), "one\r\ntwo\r\nthree");

    // The same memo under a name that has no file yet.
    ASSERT_NO_FATAL_FAILURE(ClickAt(MiddleOf("Edit1")));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+a"));
    ASSERT_NO_FATAL_FAILURE(Type("NEW.TXT"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SaveButton));
    ASSERT_TRUE(NextNoticeReads("セーブしちゃいました"));

    EXPECT_TRUE(Holds(volume->folder(), {{"NEW.TXT", "one\r\ntwo\r\nthree"},
                                         {"NOTE.BAK", "one\r\ntwo\r\n"},
                                         {"NOTE.TXT", "one\r\ntwo\r\nthree"}}));
}

// A copy over a file killed outright (SIGKILL) once its hidden file beside the target has taken
// its first bytes; the program started again saves to that file from the editor and copies
// over it, and the killed copy's hidden file goes.
TEST_P(MediaEditorJourney, AfterAKilledCopyASaveAndACopyOfTheFileWork) {
    std::string fresh(6 << 20, 'n');
    for (std::size_t i = 0; i < fresh.size(); i += 4099)
        fresh[i] = static_cast<char>('0' + i % 10);
    volume->write("A.BIN", fresh);
    volume->write("B.BIN", "next");
    holdAtAWrite_ = true;
    // Held at the first write to the program's temporary, named or (where the medium makes
    // one) unnamed, as /proc shows it.
    programEnvironment_ = {"VEKO74_HOLD_AT_WRITE_TO=.v7*:#*"};
    ASSERT_NO_FATAL_FAILURE(StartProgramIn(volume->folder()));
    const pid_t killed = program_->Pid();
    ASSERT_NO_FATAL_FAILURE(StartCopyTo("B.BIN"));
    ASSERT_TRUE(Eventually(
        [&] {
            std::ifstream stat("/proc/" + std::to_string(killed) + "/stat");
            std::string line;
            std::getline(stat, line);
            const auto close = line.rfind(')');
            return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
        },
        "the copy held at its first write"));
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    program_.reset();
    EXPECT_EQ(volume->read("B.BIN"), "next");

    holdAtAWrite_ = false;
    programEnvironment_.clear();
    ASSERT_NO_FATAL_FAILURE(StartProgramIn(volume->folder()));
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    LetTheSizeSettle();
    ASSERT_NO_FATAL_FAILURE(ClickAt(MiddleOf("Edit1")));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+a"));
    ASSERT_NO_FATAL_FAILURE(Type("B.BIN"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FirstMemo));
    ASSERT_NO_FATAL_FAILURE(Type("saved"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SaveButton));
    ASSERT_TRUE(NextNoticeReads("セーブしちゃいました"));
    EXPECT_EQ(volume->read("B.BIN"), "saved");

    ASSERT_NO_FATAL_FAILURE(StartCopyTo("B.BIN"));
    EXPECT_TRUE(Eventually([&] { return volume->read("B.BIN") == fresh; }, "B.BIN copied"));
    EXPECT_TRUE(Holds(volume->folder(), {{"A.BIN", fresh}, {"B.BIN", fresh}}));
}

// What a copy killed near its end left took the medium's last free room; a save to the file
// it was copied over, in a folder the program has not listed yet, works all the same.
TEST_P(MediaEditorJourney, ASaveWorksWhereAKilledCopysLeftoverTookTheLastRoom) {
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) {
        ::pause();
        ::_exit(0);
    }
    std::ifstream stat("/proc/" + std::to_string(ended) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    ::kill(ended, SIGKILL);
    ::waitpid(ended, nullptr, 0);
    std::size_t at = text.rfind(')') + 2;
    for (int field = 3; field < 22; ++field)
        at = text.find(' ', at) + 1;
    std::ifstream bootFile("/proc/sys/kernel/random/boot_id");
    std::string boot;
    for (char c; boot.size() < 8 && bootFile.get(c);)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            boot += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string leftover = ".v7-" + boot + "-" + std::to_string(ended) + "-" +
                                 text.substr(at, text.find(' ', at) - at) + "-Ab12Cd";
    fs::create_directory(volume->path("KILL"));
    volume->write("KILL/B.BIN", "next");
    volume->fill();
    fs::rename(volume->path("~FILLER"), volume->path("KILL/" + leftover));

    ASSERT_NO_FATAL_FAILURE(StartProgramIn(volume->folder()));
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    LetTheSizeSettle();
    ASSERT_NO_FATAL_FAILURE(ClickAt(MiddleOf("Edit1")));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+a"));
    ASSERT_NO_FATAL_FAILURE(Type("KILL\\B.BIN"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FirstMemo));
    ASSERT_NO_FATAL_FAILURE(Type("saved, and longer than before"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SaveButton));
    EXPECT_TRUE(NextNoticeReads("セーブしちゃいました"));
    EXPECT_EQ(volume->read("KILL/B.BIN"), "saved, and longer than before");
    EXPECT_TRUE(Holds(volume->path("KILL"), {{"B.BIN", "saved, and longer than before"}}));
}

INSTANTIATE_TEST_SUITE_P(Media, MediaEditorJourney, testing::Values(ScratchVolume::mediumKind()),
                         mediumName);

using MediaTrashJourney = MediaJourney;

TEST_P(MediaTrashJourney, DelPutsTheFileIntoTheMediumsOwnTrash) {
    volume->write("A.TXT", "alpha");
    volume->write("B.TXT", "bravo");
    const std::string top = std::getenv("VEKO74_MEDIA_ROOT");
    const std::string trash = top + "/.Trash-" + std::to_string(::getuid());
    const std::string inside = volume->folder().substr(top.size() + 1);
    ASSERT_NO_FATAL_FAILURE(StartProgramIn(volume->folder()));

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(1)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::DelButton));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::OkButton));
    ASSERT_TRUE(
        Eventually([&] { return !fs::exists(volume->path("B.TXT")); }, "B.TXT to be deleted"));

    // The desktop's file manager finds it in the trash at the top of the medium, with its info.
    std::vector<std::string> trashed;
    for (const auto& entry : fs::directory_iterator(trash + "/info")) {
        const std::string info = contentOf(entry.path().string());
        if (info.find(inside + "/B.TXT\n") == std::string::npos)
            continue;
        const std::regex expected(
            "\\[Trash Info\\]\nPath=(" + volume->path("B.TXT") + "|" + inside +
            "/B.TXT)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:" + "\\d\\d:\\d\\d\n");
        EXPECT_TRUE(std::regex_match(info, expected)) << info;
        std::string name = entry.path().filename().string();
        name.resize(name.size() - std::string(".trashinfo").size());
        EXPECT_EQ(contentOf(trash + "/files/" + name), "bravo");
        trashed.push_back(name);
        fs::remove(trash + "/files/" + name);
        fs::remove(entry.path());
    }
    EXPECT_EQ(trashed.size(), 1u);
    EXPECT_TRUE(Holds(volume->folder(), {{"A.TXT", "alpha"}}));
}

INSTANTIATE_TEST_SUITE_P(Media, MediaTrashJourney, testing::Values(ScratchVolume::mediumKind()),
                         mediumName);

// The run button on the medium: a document opens with the desktop's opener (a script of the
// test's, off the medium), a program starts in the folder shown, except on a medium mounted
// without execution, where it cannot start and nothing else happens.
class MediaRunJourney : public MediaJourney {
protected:
    void SetUp() override {
        MediaJourney::SetUp();
        if (IsSkipped())
            return;
        files.addFile("bin/xdg-open", recording(files.path("OPENED")));
        fs::permissions(files.path("bin/xdg-open"), fs::perms(0755));
        struct statvfs medium {};
        ASSERT_EQ(::statvfs(volume->folder().c_str(), &medium), 0);
        noExecution = (medium.f_flag & ST_NOEXEC) != 0;
    }

    // Notes where it ran and what it was given, in a file off the medium.
    static std::string recording(const std::string& record) {
        return "#!/bin/sh\n"
               "echo \"$(pwd -P) $#\" > '" +
               record + ".part'\nmv '" + record + ".part' '" + record + "'\n";
    }

    // A file on the medium with execute bits where the medium keeps modes.
    void addWithExecuteBits(const std::string& name, const std::string& bytes) {
        volume->write(name, bytes);
        [[maybe_unused]] int ignored = ::chmod(volume->path(name).c_str(), 0755);
    }

    bool noExecution = false;
};

TEST_P(MediaRunJourney, RunOpensADocumentAndStartsAProgramWhereTheMediumAllowsIt) {
    addWithExecuteBits("DOC.TXT", "a letter\r\n");
    addWithExecuteBits("RUN.SH", recording(files.path("RAN")));
    ASSERT_NO_FATAL_FAILURE(StartProgramIn(volume->folder(), files.path("bin")));

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::RunButton));
    ASSERT_TRUE(Eventually([&] { return files.exists("OPENED"); }, "DOC.TXT to be opened"));
    // The opener is given the document alone, in the folder shown.
    EXPECT_EQ(files.read("OPENED"), volume->folder() + " 1\n");

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(1)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::RunButton));
    if (noExecution) {
        // Nothing to wait for: the Help button's box comes next, and no program ran.
        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
        ASSERT_TRUE(NextNoticeReads("ヘルプモード"));
        EXPECT_FALSE(files.exists("RAN"));
    } else {
        ASSERT_TRUE(Eventually([&] { return files.exists("RAN"); }, "RUN.SH to have run"));
        EXPECT_EQ(files.read("RAN"), volume->folder() + " 0\n");
        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
        ASSERT_TRUE(NextNoticeReads("ヘルプモード"));
    }
}

INSTANTIATE_TEST_SUITE_P(Media, MediaRunJourney, testing::Values(ScratchVolume::mediumKind()),
                         mediumName);

// A nearly full medium: a copy over a file of the same size, and a save over one, fit in the
// file's own place although the medium has no room for a second copy.
using MediaNearlyFullJourney = MediaJourney;

TEST_P(MediaNearlyFullJourney, ACopyAndASaveThatFitInTheFilesPlaceSucceed) {
    const std::string fresh(122880, 'n');
    volume->write("A.BIN", fresh);
    volume->write("B.BIN", std::string(122880, 'o'));
    volume->write("NOTE.TXT", std::string(19199, 'x') + "\n");
    ASSERT_NO_FATAL_FAILURE(StartProgramIn(volume->folder()));
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    LetTheSizeSettle();
    // Read before the medium fills, so the backup is already there.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(2)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ReadButton));
    ASSERT_TRUE(Eventually([&] { return volume->read("NOTE.BAK").size() == 19201; },
                           "NOTE.BAK with what was read"));
    volume->fill();
    volume->leaveFree(8192);

    // The save first: the copy's panel reads the file list again, which leaves the editor's
    // file field empty.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FirstMemo));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+Home"));
    ASSERT_NO_FATAL_FAILURE(Type("y"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SaveButton));
    ASSERT_TRUE(NextNoticeReads("セーブしちゃいました"));
    EXPECT_TRUE(volume->read("NOTE.TXT") == "y" + std::string(19199, 'x') + "\r\n")
        << volume->read("NOTE.TXT").size() << " bytes";

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::CopyButton));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
    ASSERT_NO_FATAL_FAILURE(Type("B.BIN"));
    ASSERT_NO_FATAL_FAILURE(Key("Return"));
    EXPECT_TRUE(Eventually([&] { return volume->read("B.BIN") == fresh; }, "B.BIN copied"))
        << "it holds " << volume->read("B.BIN").size() << " bytes from \""
        << volume->read("B.BIN").substr(0, 8) << "\"";
    EXPECT_TRUE(volume->read("A.BIN") == fresh);
    // The panel went without an error: the next box is the Help button's (or the error's).
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    EXPECT_TRUE(NextNoticeReads("ヘルプモード"));
}

// A copy over a file that fits only with the file's own blocks: it is written in place, with its
// room claimed first, and ends as any copy does, with no box.
TEST_P(MediaNearlyFullJourney, ACopyThatFitsOnlyInTheFilesOwnPlaceSucceeds) {
    std::string fresh(6 << 20, 'n');
    for (std::size_t i = 0; i < fresh.size(); i += 4099)
        fresh[i] = static_cast<char>('0' + i % 10);
    volume->write("A.BIN", fresh);
    volume->write("B.BIN", std::string(4 << 20, 'o'));
    volume->fill();
    volume->leaveFree(3 << 20);
    ASSERT_NO_FATAL_FAILURE(StartProgramIn(volume->folder()));

    ASSERT_NO_FATAL_FAILURE(StartCopyTo("B.BIN"));
    EXPECT_TRUE(Eventually([&] { return volume->read("B.BIN") == fresh; }, "B.BIN copied"))
        << "it holds " << volume->read("B.BIN").size() << " bytes";
    // The panel went without an error: the next box is the Help button's.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    EXPECT_TRUE(NextNoticeReads("ヘルプモード"));
    EXPECT_TRUE(volume->read("A.BIN") == fresh);
}

// A copy written in place, the program held (SIGSTOP) at a moment of its write while another
// program takes the medium's last free byte, then continued: the file keeps its name, and ends
// either with all of the new bytes and no box, or with its former bytes and the program's own
// write error box naming it; nothing hidden stays beside it.
TEST_P(MediaNearlyFullJourney, ACopyInPlaceWhileAnotherProgramFillsTheMediumKeepsTheFile) {
    const struct {
        const char* name;
        std::size_t former; // B.BIN's length before; the new content is 6 MiB
        long long free;     // left free before the copy
        bool afterSync;     // held at the first write after the file's first flush
    } rows[] = {
        {"fits only in place, held after its first bytes", 4 << 20, 3 << 20, false},
        {"fits only in place, held after the claimed room is flushed", 4 << 20, 3 << 20, true},
        {"same length, in place", 6 << 20, 2 << 20, false},
    };
    std::string fresh(6 << 20, 'n');
    for (std::size_t i = 0; i < fresh.size(); i += 4099)
        fresh[i] = static_cast<char>('0' + i % 10);
    int number = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = "ROW" + std::to_string(++number);
        fs::create_directory(volume->path(folder));
        const std::string former(row.former, 'o');
        volume->write(folder + "/A.BIN", fresh);
        volume->write(folder + "/B.BIN", former);
        volume->fill();
        volume->leaveFree(row.free);
        holdAtAWrite_ = true;
        programEnvironment_ = {"VEKO74_HOLD_AT_WRITE_TO=B.BIN"};
        if (row.afterSync)
            programEnvironment_.push_back("VEKO74_HOLD_AFTER_SYNC=1");
        ASSERT_NO_FATAL_FAILURE(StartProgramIn(volume->path(folder)));
        const pid_t pid = program_->Pid();
        const auto state = [pid] {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(stat, line);
            const auto close = line.rfind(')');
            return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
        };
        const std::string target = volume->path(folder + "/B.BIN");
        const auto writing = [&] {
            std::error_code error;
            for (const auto& entry :
                 fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
                std::error_code unreadable;
                if (fs::read_symlink(entry.path(), unreadable) == target)
                    return true;
            }
            return false;
        };

        ASSERT_NO_FATAL_FAILURE(StartCopyTo("B.BIN"));
        // Held where the row says, or (a medium that reserves room without a flush) never.
        ASSERT_TRUE(Eventually(
            [&] { return writing() || state() == 'T' || volume->read(folder + "/B.BIN") == fresh; },
            "the copy to begin"));
        ASSERT_TRUE(Eventually([&] { return state() == 'T' || !writing(); },
                               "the program held at its write, or the copy's end"));
        if (state() == 'T') {
            ASSERT_TRUE(writing()) << "held, but not writing " << target;
            volume->fill();
            ASSERT_EQ(::kill(pid, SIGCONT), 0);
        }
        ASSERT_TRUE(Eventually([&] { return !writing(); }, "the copy to end"));

        EXPECT_TRUE(fs::exists(target)) << "B.BIN is gone";
        const std::string now = volume->read(folder + "/B.BIN");
        EXPECT_TRUE(x_->VisibleWindowsTitled("To").empty()) << "a box titled \"To\"";
        if (now == fresh) {
            // Written whole: no box; the next one is the Help button's.
            ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
            EXPECT_TRUE(NextNoticeReads("ヘルプモード"));
        } else {
            EXPECT_TRUE(now == former) << "B.BIN holds " << now.size() << " other bytes";
            const auto box = NextNotice();
            ASSERT_TRUE(box) << box.error()
                             << "; boxes titled \"To\": " << x_->VisibleWindowsTitled("To").size();
            EXPECT_TRUE(std::regex_match(box->text,
                                         std::regex("ファイル .*\\\\B\\.BIN に書き込めません。")))
                << box->text;
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(volume->path(folder)))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        EXPECT_EQ(names, (std::vector<std::string>{"A.BIN", "B.BIN"}));
        program_.reset();
        fs::remove_all(volume->path(folder));
        fs::remove(volume->path("~FILLER"));
    }
}

INSTANTIATE_TEST_SUITE_P(Media, MediaNearlyFullJourney,
                         testing::Values(ScratchVolume::mediumKind()), mediumName);

} // namespace
