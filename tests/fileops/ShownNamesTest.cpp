#include "browser/TDirectoryListBox.h"
#include "browser/TFileListBox.h"
#include "fileops/PanelFixture.h"
#include "platform/DosNames.h"
#include "support/EnterableFolder.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TSpeedButton.h"

#include <functional>

namespace {

using platform::DosNames;

// The panel's operations on the names the file list shows, beside case twins and below a
// folder that may be entered but not read: each reaches the entry shown and no other.
class ShownNames : public PanelFixture {
protected:
    void run(TSpeedButton* TForm1::*button, std::string_view shown, std::string_view toFile) {
        chooseFile(shown);
        ASSERT_EQ(window->FileListBox1->Items()[window->FileListBox1->ItemIndex()], shown);
        click(window.get()->*button);
        type(window->Edit3, toFile);
        recorder.Clear();
        click(window->BitBtn4);
        EXPECT_TRUE(recorder.Notices().empty());
        EXPECT_FALSE(window->FNB->Visible());
    }
};

struct Row {
    const char* name;
    TSpeedButton* TForm1::*button;
    std::string shown;  // the file chosen in the list
    std::string toFile; // typed into the To field
    std::vector<std::string> rootAfter;
    std::vector<std::string> dirAfter;   // the host names in DIR
    std::vector<std::string> twinAfter;  // in dir
    std::vector<std::string> buildAfter; // in BUILD
};

TEST_F(ShownNames, CopyMoveAndDeleteReachTheTwinShown) {
    const std::string lowerTwin = DosNames::alias("a.txt");
    const std::vector<std::string> root = {"A.TXT", "BUILD", "DIR", "a.txt", "build", "dir"};
    const std::vector<std::string> sub = {"sub"}, none;
    const Row rows[] = {
        {"copy the name-keeping twin into the folder shown as dir",
         &TForm1::SpeedButton1,
         "A.TXT",
         "dir",
         root,
         {"A.TXT", "sub"},
         sub,
         none},
        {"move into the folder beside the file build",
         &TForm1::SpeedButton3,
         "A.TXT",
         "build",
         {"BUILD", "DIR", "a.txt", "build", "dir"},
         sub,
         sub,
         {"A.TXT"}},
        {"delete the aliased twin",
         &TForm1::SpeedButton2,
         lowerTwin,
         "",
         {"A.TXT", "BUILD", "DIR", "build", "dir"},
         sub,
         sub,
         none},
        {"copy the file beside the folder BUILD to a new name renames it",
         &TForm1::SpeedButton1,
         DosNames::alias("build"),
         "dir\\b.txt",
         {"A.TXT", "BUILD", "DIR", "a.txt", "dir"},
         {"B.TXT", "sub"},
         sub,
         none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& name : tree.names())
            tree.remove(name);
        for (const char* file : {"A.TXT", "a.txt", "build"})
            tree.addFile(file, file);
        tree.addFolder("DIR/sub");
        tree.addFolder("dir/sub");
        tree.addFolder("BUILD");

        run(row.button, row.shown, row.toFile);

        EXPECT_EQ(tree.names(), row.rootAfter);
        EXPECT_EQ(tree.names("DIR"), row.dirAfter);
        EXPECT_EQ(tree.names("dir"), row.twinAfter);
        EXPECT_EQ(tree.names("BUILD"), row.buildAfter);
        // Every file holds the name it was made under: a copy shows where it came from.
        const std::pair<const char*, const char*> contents[] = {
            {"A.TXT", "A.TXT"},       {"a.txt", "a.txt"},     {"DIR/A.TXT", "A.TXT"},
            {"BUILD/A.TXT", "A.TXT"}, {"DIR/B.TXT", "build"},
        };
        for (const auto& [file, holds] : contents) {
            if (tree.exists(file)) {
                EXPECT_EQ(tree.read(file), holds) << file;
            }
        }
    }
}

TEST_F(ShownNames, TheAliasedTwinsCopyLandsInTheFolderTheDirectoryListShows) {
    tree.addFile("A.TXT", "upper");
    tree.addFile("a.txt", "lower");
    tree.addFolder("DIR/sub");
    tree.addFolder("dir/sub");

    run(&TForm1::SpeedButton1, DosNames::alias("a.txt"), "dir\\sub\\copy.txt");

    EXPECT_EQ(tree.read("DIR/sub/COPY.TXT"), "lower");
    EXPECT_EQ(tree.names("dir/sub"), std::vector<std::string>{});
    EXPECT_EQ(tree.read("A.TXT"), "upper");
}

// Below a parent with mode 0711 the list is read and copy, move and delete work.
TEST_F(ShownNames, OperationsWorkBelowAFolderThatCannotBeListed) {
    if (*EnterableFolder::whyMeaningless())
        GTEST_SKIP() << EnterableFolder::whyMeaningless();
    tree.addFile("P/child/one.txt", "one");
    tree.addFile("P/child/two.txt", "two");
    tree.addFolder("P/child/sub");
    window->DirectoryListBox1->SetDirectory(platform::CodePage932::toLower(dos("P\\child")));
    EnterableFolder parent(tree.path("P"));

    run(&TForm1::SpeedButton1, "one.txt", "sub");
    run(&TForm1::SpeedButton3, "two.txt", "sub\\moved.txt");
    run(&TForm1::SpeedButton2, "one.txt", "");

    EXPECT_EQ(tree.names("P/child"), std::vector<std::string>{"sub"});
    EXPECT_EQ(tree.names("P/child/sub"), (std::vector<std::string>{"MOVED.TXT", "one.txt"}));
    EXPECT_EQ(tree.read("P/child/sub/one.txt"), "one");
    EXPECT_EQ(tree.read("P/child/sub/MOVED.TXT"), "two");
}

} // namespace
