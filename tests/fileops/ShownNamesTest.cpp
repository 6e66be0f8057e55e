#include "browser/TDirectoryListBox.h"
#include "browser/TFileListBox.h"
#include "fileops/PanelFixture.h"
#include "platform/CodePage932.h"
#include "support/DosServices.h"
#include "support/EnterableFolder.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TSpeedButton.h"

#include <algorithm>

namespace {

using Names = std::vector<std::string>;

// The panel's operations on the names the browser shows, beside case twins and below a folder
// that may be entered but not read: each reaches the entry shown and no other.
class ShownNames : public PanelFixture {
protected:
    // Opens the directory list's entry showing this text, as a double click does.
    void openShownFolder(std::string_view shown) {
        TDirectoryListBox& list = *window->DirectoryListBox1;
        const auto& items = list.Items();
        const auto found = std::find(items.begin(), items.end(), shown);
        ASSERT_NE(found, items.end()) << "not shown: " << shown;
        list.SetDirectory(list.ItemPath(static_cast<int>(found - items.begin())));
    }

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
    Names dirAfter;     // the host names in DIR afterwards
    Names inAfter;      // in DIR/in
    Names buildAfter;   // in DIR/BUILD
};

// The folder DIR, shown as "dir" beside its twin dir, holds the file twins A.TXT and a.txt and
// the folder BUILD beside the file build. Every file holds the name it was made under, so a
// copy shows where it came from; the twin folder dir is never touched.
TEST_F(ShownNames, CopyMoveAndDeleteInAFolderShownBesideItsTwin) {
    const std::string lowerTwin = DosServices::alias(platform::HostPath("a.txt"));
    const Names dir = {"A.TXT", "BUILD", "a.txt", "build", "in"}, none;
    const Row rows[] = {
        {"copy the name-keeping twin into a folder",
         &TForm1::SpeedButton1,
         "A.TXT",
         "in",
         dir,
         {"A.TXT"},
         none},
        {"copy the aliased twin to a new name renames it",
         &TForm1::SpeedButton1,
         lowerTwin,
         "in\\copy.txt",
         {"A.TXT", "BUILD", "build", "in"},
         {"COPY.TXT"},
         none},
        {"move into the folder beside the file build",
         &TForm1::SpeedButton3,
         "A.TXT",
         "build",
         {"BUILD", "a.txt", "build", "in"},
         none,
         {"A.TXT"}},
        {"delete the aliased twin",
         &TForm1::SpeedButton2,
         lowerTwin,
         "",
         {"A.TXT", "BUILD", "build", "in"},
         none,
         none},
        {"copy the file beside the folder BUILD to a name in it",
         &TForm1::SpeedButton1,
         DosServices::alias(platform::HostPath("build")),
         "..\\dir\\build\\b.txt",
         {"A.TXT", "BUILD", "a.txt", "in"},
         none,
         {"B.TXT"}},
    };
    const Names twin = {"A.TXT", "a.txt", "in"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window->DirectoryListBox1->SetDirectory("c:\\");
        for (const auto& name : tree.names())
            tree.remove(name);
        for (const char* file : {"DIR/A.TXT", "DIR/a.txt", "DIR/build", "dir/A.TXT", "dir/a.txt"})
            tree.addFile(file, file);
        for (const char* folder : {"DIR/in", "DIR/BUILD", "dir/in"})
            tree.addFolder(folder);
        window->DirectoryListBox1->SetDirectory(dos());
        openShownFolder("dir");

        run(row.button, row.shown, row.toFile);

        EXPECT_EQ(tree.names("DIR"), row.dirAfter);
        EXPECT_EQ(tree.names("DIR/in"), row.inAfter);
        EXPECT_EQ(tree.names("DIR/BUILD"), row.buildAfter);
        EXPECT_EQ(tree.names("dir"), twin);
        EXPECT_EQ(tree.names("dir/in"), none);
        const std::pair<const char*, const char*> contents[] = {
            {"DIR/A.TXT", "DIR/A.TXT"},       {"DIR/a.txt", "DIR/a.txt"},
            {"DIR/in/A.TXT", "DIR/A.TXT"},    {"DIR/in/COPY.TXT", "DIR/a.txt"},
            {"DIR/BUILD/A.TXT", "DIR/A.TXT"}, {"DIR/BUILD/B.TXT", "DIR/build"},
            {"dir/A.TXT", "dir/A.TXT"},       {"dir/a.txt", "dir/a.txt"},
        };
        for (const auto& [file, holds] : contents) {
            if (tree.exists(file)) {
                EXPECT_EQ(tree.read(file), holds) << file;
            }
        }
    }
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

    EXPECT_EQ(tree.names("P/child"), Names{"sub"});
    EXPECT_EQ(tree.names("P/child/sub"), (Names{"MOVED.TXT", "one.txt"}));
    EXPECT_EQ(tree.read("P/child/sub/one.txt"), "one");
    EXPECT_EQ(tree.read("P/child/sub/MOVED.TXT"), "two");
}

} // namespace
