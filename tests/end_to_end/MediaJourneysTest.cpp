// The real program on the media users plug in: exFAT, NTFS and FAT sticks through FUSE, a
// network share, a disk mounted without execution, each where a desktop mounts it, so that the
// program sees it as a drive of its own. The test lane names the medium in VEKO74_MEDIA_ROOT
// and VEKO74_MEDIA_KIND; without one these skip, saying why.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"
#include "support/FileTree.h"
#include "support/ScratchVolume.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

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

INSTANTIATE_TEST_SUITE_P(Media, MediaNearlyFullJourney,
                         testing::Values(ScratchVolume::mediumKind()), mediumName);

} // namespace
