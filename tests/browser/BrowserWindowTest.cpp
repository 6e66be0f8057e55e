/*
 * Drives the whole main window with clicks and keys over temporary drives and checks how a choice
 * in one control spreads to the others: drive to directory list, directory list and filter to file
 * list, file list to the four edit fields. Each test builds its folders, calls open() to start the
 * services and create the window, acts as a user would, and then compares lists, fields, recorded
 * notices and logged events. Tables of rows call open() once per row, so that each row starts from
 * a new window.
 */
#include "browser/BrowserFixture.h"
#include "browser/UserInput.h"

#include "app/MainWindowState.h"
#include "app/TForm1.h"
#include "browser/TDirectoryListBox.h"
#include "browser/TDriveComboBox.h"
#include "browser/TFileListBox.h"
#include "browser/TFilterComboBox.h"
#include "support/DosServices.h"
#include "support/EnterableFolder.h"
#include "support/NoticeRecorder.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"

#include <QTest>

#include <algorithm>
#include <functional>

using platform::Text;
using Names = std::vector<Text>;
using Events = std::vector<std::string>;

namespace {

// The main window on drives of the tests' own, every box recorded.
class BrowserWindowTest : public BrowserFixture {
public:
    void open(char drive, std::string_view relative = {}) {
        start(drive, relative);
        // Created after start(), since the window reads the start directory through the services
        // while it is being made. What happens during creation is not logged, as the controls are
        // watched only from here on.
        window = TForm1::Create();
        // Recorded after the window's own handlers, so each event is noted when its handler
        // has run to its end: a change set off inside another handler is noted before it.
        log.watch(*window->DriveComboBox1, "DriveComboBox1");
        log.watch(*window->DirectoryListBox1, "DirectoryListBox1");
        log.watch(*window->FilterComboBox1, "FilterComboBox1");
        log.watch(*window->FileListBox1, "FileListBox1");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    Names fields() const {
        return {window->Edit1->Text(), window->Edit2->Text(), window->Edit3->Text(),
                window->Edit4->Text()};
    }

    // What the fields hold after a new file is chosen: the path in Edit1, Edit2 and Edit4, while
    // Edit3, the To field, is empty.
    static Names allFour(const Text& path) { return {path, path, "", path}; }

    void switchHelpMode() {
        QTest::mouseClick(window->BitBtn1, Qt::LeftButton, {}, window->BitBtn1->rect().center());
        // Drops whatever the click on the button itself showed, so that a test sees just the
        // notices of its own steps.
        recorder.Clear();
    }

    // Looks the position up instead of fixing it, so tests may add drives. With the letters c, d
    // and e, 'e' gives 2; a letter that is not there gives the number of letters, one past the
    // last entry.
    int entryOfDrive(char letter) const {
        const std::vector<char>& letters = window->DriveComboBox1->Letters();
        return static_cast<int>(std::find(letters.begin(), letters.end(), letter) -
                                letters.begin());
    }

    // The recorder and the log stand before the window so that they are destroyed after it: the
    // watched controls write into the log through a plain pointer.
    NoticeRecorder recorder;
    EventLog log;
    std::unique_ptr<TForm1> window;
};

TEST_F(BrowserWindowTest, StartUpEmptiesTheFourFieldsSelectsAllAndListsTheStartDirectory) {
    makeDirectory('d', "start/sub");
    makeFile('d', "start/b.txt");
    makeFile('d', "start/A.C");
    makeFile('d', "start/ro.doc");
    makeReadOnly('d', "start/ro.doc");
    makeFile('d', "start/.hidden");
    makeFifo('d', "start/pipe");
    open('d', "start");

    EXPECT_EQ(fields(), (Names{"", "", "", ""}));
    EXPECT_EQ(window->FilterComboBox1->currentText(), "all");
    // The last index is therefore 15. The tests below choose filters by index: 0 is all, 4 is txt
    // and 15 is wav.
    EXPECT_EQ(window->FilterComboBox1->count(), 16);
    EXPECT_EQ(window->FileListBox1->Items(), (Names{"A.C", "b.txt", "ro.doc"}));
    // No file is chosen yet, which goes with the empty fields above.
    EXPECT_EQ(window->FileListBox1->ItemIndex(), -1);
    // The list holds the path from the root down to the current directory and then its
    // subdirectories, so the current one, start, has index 1 and sub follows it.
    EXPECT_EQ(window->DirectoryListBox1->Items(), (Names{"d:\\", "start", "sub"}));
    EXPECT_EQ(window->DirectoryListBox1->ItemIndex(), 1);
    EXPECT_EQ(window->DriveComboBox1->Drive(), 'd');
    EXPECT_EQ(window->DriveComboBox1->currentIndex(), entryOfDrive('d'));
    EXPECT_EQ(window->FilterComboBox1->FileList(), window->FileListBox1);
    EXPECT_EQ(window->DirectoryListBox1->FileList(), window->FileListBox1);
    EXPECT_EQ(currentDirectory(), "D:\\start");
    EXPECT_TRUE(recorder.Notices().empty());
    EXPECT_EQ(MainWindowState::FileListTouched, 0);
}

TEST_F(BrowserWindowTest, StartingInADirectoryTooDeepToEnterShowsNoBoxAndEmptiesTheFields) {
    // Nine levels of eight letters: "D:\\" and the path come to more than 79 bytes.
    std::string deep;
    // Nine names of 8 characters and 8 separators make 80, and with the 3 of the drive prefix 83.
    // A single digit ends each name, so the loop cannot go beyond level 9 and keep that length.
    for (int level = 1; level <= 9; ++level)
        deep += (deep.empty() ? "" : "/") + std::string("level00") + char('0' + level);
    // With a file in the folder, the empty file list below shows that the directory was not read,
    // not that it had nothing to list.
    makeFile('d', deep + "/deep.txt");
    open('d', deep);

    EXPECT_TRUE(recorder.Notices().empty());
    EXPECT_EQ(fields(), (Names{"", "", "", ""})) << "the layout's texts are never seen";
    EXPECT_TRUE(window->FileListBox1->Items().empty());
    EXPECT_EQ(window->FilterComboBox1->FileList(), window->FileListBox1);
    // The root and the nine levels make ten entries.
    EXPECT_EQ(window->DirectoryListBox1->Items().size(), 10u) << "the path without subdirectories";
}

TEST_F(BrowserWindowTest, ChoosingAFileHandsItsFullPathToTheFields) {
    makeFile('d', "a.txt");
    makeFile('d', "Sub/in.txt");
    makeFile('d', "表/in.txt");
    struct Row {
        const char* name;
        const char* start;
        Text path;
    };
    // The root already ends in a separator, so joining must not add a second one. The last row is
    // the opposite trap: the folder name ends in the byte of a backslash, and code that looked at
    // that byte alone would take it for a separator and leave out the one before in.txt.
    const Row rows[] = {
        {"in a root a single separator", "", "D:\\a.txt"},
        {"below the root", "Sub", "D:\\Sub\\in.txt"},
        {"below a name whose second byte is 0x5C", "表", "D:\\" + cp932(u"表") + "\\in.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open('d', row.start);
        // Each start folder holds one ordinary file, so index 0 is the file whose path the row
        // names.
        userInput::clickEntry(*window->FileListBox1, 0);
        EXPECT_EQ(fields(), allFour(row.path));
        EXPECT_EQ(MainWindowState::FileListTouched, 1);
        EXPECT_TRUE(recorder.Notices().empty());
    }
}

TEST_F(BrowserWindowTest, ChoosingTheSameFileAgainKeepsATypedToAndArrowKeysActLikeClicks) {
    makeFile('d', "a.txt");
    makeFile('d', "b.txt");
    makeFile('d', "c.txt");
    open('d');
    userInput::clickEntry(*window->FileListBox1, 0);
    window->Edit3->SetText("TYPED.TXT");

    // A click on the entry already chosen raises Click but no Change, and it is Change that
    // rewrites the fields, so the typed text stays.
    userInput::clickEntry(*window->FileListBox1, 0);
    EXPECT_EQ(fields(), (Names{"D:\\a.txt", "D:\\a.txt", "TYPED.TXT", "D:\\a.txt"}));

    window->FileListBox1->setFocus();
    // Throws away the events of the two clicks, leaving those of the keys for the comparison
    // below.
    log.take();
    QTest::keyClick(window->FileListBox1, Qt::Key_Down);
    EXPECT_EQ(fields(), allFour("D:\\b.txt"));
    QTest::keyClick(window->FileListBox1, Qt::Key_Down);
    EXPECT_EQ(fields(), allFour("D:\\c.txt"));
    // Two key presses give two pairs: each one moves the choice by one entry and raises the same
    // events as a click on a new file.
    EXPECT_EQ(log.take(), (Events{"FileListBox1Click", "FileListBox1Change", "FileListBox1Click",
                                  "FileListBox1Change"}));
}

TEST_F(BrowserWindowTest, EveryNewReadingOfTheFileListEmptiesTheFourFields) {
    makeFile('d', "a.txt");
    makeFile('d', "sub/b.txt");
    makeFile('e', "e.txt");
    struct Row {
        const char* name;
        std::function<void(TForm1&)> action;
        Names listed;
    };
    // Entry 1 of the directory list is sub, since entry 0 is the root. The drive's index is looked
    // up when the action runs, by which time open() has made that row's window. Update reads the
    // same folder again and finds the same file, yet the fields are still to be emptied.
    const Row rows[] = {
        {"a new filter",
         [](TForm1& w) { userInput::chooseEntry(*w.FilterComboBox1, 4); },
         {"a.txt"}},
        {"a new directory",
         [](TForm1& w) { userInput::doubleClickEntry(*w.DirectoryListBox1, 1); },
         {"b.txt"}},
        {"a new drive",
         [this](TForm1& w) { userInput::chooseEntry(*w.DriveComboBox1, entryOfDrive('e')); },
         {"e.txt"}},
        {"Update", [](TForm1& w) { w.FileListBox1->Update(); }, {"a.txt"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open('d');
        userInput::clickEntry(*window->FileListBox1, 0);
        // A typed To makes all four fields non-empty before the action; choosing a file alone
        // leaves Edit3 empty and would prove nothing about it.
        window->Edit3->SetText("TO.TXT");
        row.action(*window);
        EXPECT_EQ(fields(), (Names{"", "", "", ""}));
        EXPECT_EQ(window->FileListBox1->Items(), row.listed);
        EXPECT_TRUE(recorder.Notices().empty());
    }
}

TEST_F(BrowserWindowTest, TheFilterAlreadySelectedChangesNothingAndOneMatchingNothingEmpties) {
    makeFile('d', "a.txt");
    makeFile('d', "b.c");
    open('d');
    userInput::chooseEntry(*window->FilterComboBox1, 4); // txt
    userInput::clickEntry(*window->FileListBox1, 0);
    window->Edit3->SetText("TO.TXT");
    log.take();

    userInput::chooseEntry(*window->FilterComboBox1, 4);
    // Click without Change means the file list was not read again, so both the chosen file and the
    // typed To are kept.
    EXPECT_EQ(log.take(), Events{"FilterComboBox1Click"});
    EXPECT_EQ(fields(), (Names{"D:\\a.txt", "D:\\a.txt", "TO.TXT", "D:\\a.txt"}));

    // Neither a.txt nor b.c matches, so the list is read anew and comes out empty, and no file
    // name is left over from the earlier choice.
    userInput::chooseEntry(*window->FilterComboBox1, 15); // wav
    EXPECT_TRUE(window->FileListBox1->Items().empty());
    EXPECT_EQ(window->FileListBox1->FileName(), "");
    EXPECT_EQ(fields(), (Names{"", "", "", ""}));
}

TEST_F(BrowserWindowTest, TheDirectoryListOpensOnEnterAndRelativeNamesMeanTheDirectoryShown) {
    makeFile('d', "sub/b.txt");
    makeFile('d', "a.txt");
    open('d');
    window->DirectoryListBox1->setFocus();
    userInput::clickEntry(*window->DirectoryListBox1, 1);
    EXPECT_EQ(window->DirectoryListBox1->Directory(), "d:\\") << "a click only highlights";
    EXPECT_EQ(window->FileListBox1->Items(), Names{"a.txt"});

    // Enter opens the entry that the click above highlighted, so the click has to come first.
    QTest::keyClick(window->DirectoryListBox1, Qt::Key_Return);
    EXPECT_EQ(window->DirectoryListBox1->Directory(), "d:\\sub");
    EXPECT_EQ(window->FileListBox1->Items(), Names{"b.txt"});
    EXPECT_EQ(currentDirectory(), "D:\\sub");
    // A relative name is completed with the process's current directory, which opening sub has
    // changed. The directory part comes back in capitals here, unlike in currentDirectory().
    EXPECT_EQ(services().expandPath("NEW.TXT"), "D:\\SUB\\NEW.TXT");
}

TEST_F(BrowserWindowTest, ChoosingADrive) {
    makeFile('d', "d.txt");
    makeFile('e', "kept/e.txt");
    makeDirectory('e', "x");
    // f: lies on a folder inside e:'s tree, so that the test can take the drive's root away later.
    // It has to be added before open(), which builds the services from drives.
    drives.push_back({'f', platform::DriveKind::Fixed, platform::HostPath(host('e', "x")), "", ""});
    open('d');
    // Each drive remembers a current directory of its own. The first call sets e:'s, and the
    // second makes d: current again without losing it, so choosing e: below leads to E:\kept and
    // not to the root.
    ASSERT_TRUE(services().setCurrentDirectory("E:\\kept"));
    ASSERT_TRUE(services().setCurrentDirectory("D:\\"));

    userInput::chooseEntry(*window->DriveComboBox1, entryOfDrive('e'));
    EXPECT_EQ(window->DirectoryListBox1->Directory(), "e:\\kept") << "the drive's own directory";
    EXPECT_EQ(window->FileListBox1->Items(), Names{"e.txt"});
    EXPECT_EQ(currentDirectory(), "E:\\kept");

    userInput::clickEntry(*window->FileListBox1, 0);
    log.take();
    userInput::chooseEntry(*window->DriveComboBox1, entryOfDrive('e'));
    EXPECT_EQ(log.take(), Events{"DriveComboBox1Click"}) << "the drive shown";
    EXPECT_EQ(fields(), allFour("E:\\kept\\e.txt"));

    // From now on f: has no root to enter, so choosing it must fail.
    remove('e', "x");
    userInput::chooseEntry(*window->DriveComboBox1, entryOfDrive('f'));
    ASSERT_EQ(recorder.Notices().size(), 1u);
    EXPECT_EQ(recorder.Notices()[0].kind, NoticeKind::Failure);
    EXPECT_EQ(recorder.Notices()[0].text, errorBoxText(u"無効なドライブです"));
    // After the failure the drive box stays on f: while the directory list, the files, the fields
    // and the current directory remain on e:.
    EXPECT_EQ(window->DriveComboBox1->Drive(), 'f');
    EXPECT_EQ(window->DriveComboBox1->currentIndex(), entryOfDrive('f'));
    EXPECT_EQ(window->DirectoryListBox1->Directory(), "e:\\kept");
    EXPECT_EQ(window->FileListBox1->Items(), Names{"e.txt"});
    EXPECT_EQ(fields(), allFour("E:\\kept\\e.txt"));
    EXPECT_EQ(currentDirectory(), "E:\\kept");

    log.take();
    // The drive box already stands on f:, so this raises Click alone, no second attempt is made
    // and the count of boxes stays at one.
    userInput::chooseEntry(*window->DriveComboBox1, entryOfDrive('f'));
    EXPECT_EQ(log.take(), Events{"DriveComboBox1Click"})
        << "choosing it again at once does nothing";
    EXPECT_EQ(recorder.Notices().size(), 1u);
}

// Each event is noted as its handler ends, so a change set off inside another is noted first.
TEST_F(BrowserWindowTest, TheOrderOfEventsOfEachUserAction) {
    makeFile('d', "a.txt");
    makeFile('d', "b.c");
    makeFile('d', "sub/s.txt");
    makeFile('e', "e.txt");
    struct Row {
        const char* name;
        // The action gets the fixture and not just the window, because one row empties the log
        // halfway; the fixture's members are public so that these lambdas can reach them.
        std::function<void(BrowserWindowTest&)> action;
        Events events;
    };
    // For a drive, the Change handler of the drive box sets the directory list, whose own Change
    // handler sets the file list. The innermost ends first, so the log reads file list, directory
    // list, drive box, with the drive box's Click before them all.
    const Row rows[] = {
        {"A: choosing a file",
         [](BrowserWindowTest& t) { userInput::clickEntry(*t.window->FileListBox1, 1); },
         {"FileListBox1Click", "FileListBox1Change"}},
        {"A: choosing the file already chosen",
         [](BrowserWindowTest& t) {
             userInput::clickEntry(*t.window->FileListBox1, 1);
             // Only the second click is to be compared, so the events of the one that made the
             // choice are dropped.
             t.log.take();
             userInput::clickEntry(*t.window->FileListBox1, 1);
         },
         {"FileListBox1Click"}},
        {"B: choosing a filter",
         [](BrowserWindowTest& t) { userInput::chooseEntry(*t.window->FilterComboBox1, 5); },
         {"FilterComboBox1Click", "FileListBox1Change", "FilterComboBox1Change"}},
        {"C: opening a directory",
         [](BrowserWindowTest& t) { userInput::doubleClickEntry(*t.window->DirectoryListBox1, 1); },
         {"DirectoryListBox1Click", "FileListBox1Change", "DirectoryListBox1Change"}},
        {"C: opening the current directory",
         [](BrowserWindowTest& t) { userInput::doubleClickEntry(*t.window->DirectoryListBox1, 0); },
         {"DirectoryListBox1Click"}},
        {"D: choosing a drive",
         [](BrowserWindowTest& t) {
             userInput::chooseEntry(*t.window->DriveComboBox1, t.entryOfDrive('e'));
         },
         {"DriveComboBox1Click", "FileListBox1Change", "DirectoryListBox1Change",
          "DriveComboBox1Change"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open('d');
        // Leaves out anything logged while the window was opening.
        log.take();
        row.action(*this);
        EXPECT_EQ(log.take(), row.events);
    }
}

TEST_F(BrowserWindowTest, InHelpModeTheClicksExplainAndTheChangesStillAct) {
    makeFile('d', "a.txt");
    makeFile('d', "b.c");
    makeFile('e', "e.txt");
    open('d');
    switchHelpMode();

    userInput::clickEntry(*window->FileListBox1, 0);
    EXPECT_EQ(recorder.Texts(),
              Names{cp932(u"リンク方法は　FilterCombobox1.filelist:= filelistBox1")});
    EXPECT_EQ(fields(), allFour("D:\\a.txt"));
    EXPECT_EQ(MainWindowState::FileListTouched, 1);

    recorder.Clear();
    userInput::chooseEntry(*window->FilterComboBox1, 5);
    // Exactly one text is expected although the file list changes as well: the explanation comes
    // from the click, and the changes it sets off add none.
    EXPECT_EQ(recorder.Texts(),
              Names{cp932(u"リンク方法は　FilelistBox1.Mask := FilterComboBox1.Mask")});
    EXPECT_EQ(window->FileListBox1->Items(), Names{"b.c"});
    EXPECT_EQ(fields(), (Names{"", "", "", ""}));

    recorder.Clear();
    userInput::chooseEntry(*window->DriveComboBox1, entryOfDrive('e'));
    EXPECT_EQ(recorder.Texts(),
              Names{cp932(u"リンクは　DirectoryListBox1.Drive :=  DriveComboBox1.Drive")});
    EXPECT_EQ(window->DirectoryListBox1->Directory(), "e:\\");

    recorder.Clear();
    // A single click is enough for the explanation; it does not open the entry.
    userInput::clickEntry(*window->DirectoryListBox1, 0);
    EXPECT_EQ(recorder.Texts(),
              Names{cp932(u"リンクは　FileListBox1.Directory := DirectoryListBox1.Directory")});
}

} // namespace

namespace {

// Opens the directory list's entry showing this text with a double click, as the user does.
void openEntry(TDirectoryListBox& list, std::string_view shown) {
    // The text must match exactly, letter case included. A failed assertion returns from this
    // function only, and the calling test goes on with the directory unchanged.
    const auto& items = list.Items();
    const auto found = std::find(items.begin(), items.end(), shown);
    ASSERT_NE(found, items.end()) << "not shown: " << shown;
    userInput::doubleClickEntry(list, static_cast<int>(found - items.begin()));
}

// Beside case twins every folder the directory list shows opens as shown, deeper and up, and
// the file chosen there is the file whose full path the fields get.
TEST_F(BrowserWindowTest, CaseTwinsOpenGoDeeperAndUpAsShown) {
    for (const char* file : {"DIR/top.txt", "DIR/in/deep.txt", "dir/other.txt", "dir/in/twin.txt",
                             "BUILD/x.txt", "build"})
        makeFile('d', file, file);
    // DIR is shown as dir, so the folder really named dir cannot appear under its own name. Its
    // row uses the alias the services derive from the host name, in lower case as the list shows
    // it.
    const Text alias =
        platform::CodePage932::toLower(DosServices::alias(platform::HostPath("dir")));
    struct Row {
        const char* name;
        std::vector<Text> opened; // the directory list's entries opened one after the other
        Text shown;               // the directory list's Directory then
        Names listed;             // the file list
        std::string file;         // the host file that the first one is
    };
    // In the third row the second "dir" is the parent's entry in the path above in, so opening it
    // goes up. Had the twins been mixed up, the file list would show other.txt instead of top.txt.
    const Row rows[] = {
        {"open dir", {"dir"}, "d:\\dir", {"top.txt"}, "DIR/top.txt"},
        {"go deeper", {"dir", "in"}, "d:\\dir\\in", {"deep.txt"}, "DIR/in/deep.txt"},
        {"go up from dir\\in", {"dir", "in", "dir"}, "d:\\dir", {"top.txt"}, "DIR/top.txt"},
        {"the twin under its alias",
         {alias, "in"},
         "d:\\" + alias + "\\in",
         {"twin.txt"},
         "dir/in/twin.txt"},
        {"the folder beside the file build", {"build"}, "d:\\build", {"x.txt"}, "BUILD/x.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open('d');
        // Made after open(), so it holds the boxes of the steps below and none from opening the
        // window.
        FailureLog failures;
        for (const Text& entry : row.opened)
            openEntry(*window->DirectoryListBox1, entry);
        EXPECT_TRUE(failures.messages().empty());
        EXPECT_EQ(window->DirectoryListBox1->Directory(), row.shown);
        EXPECT_EQ(window->FileListBox1->Items(), row.listed);
        userInput::clickEntry(*window->FileListBox1, 0);
        const Text path = window->Edit2->Text();
        EXPECT_EQ(fields(), allFour(path));
        // The path from the field is turned back into a host path and compared with the intended
        // file, which tells the twins apart even where their DOS paths look alike.
        const auto found = services().hostPath(path);
        EXPECT_EQ(found ? found->bytes() : "(none)", host('d', row.file));
    }
}

// Started in a folder it may read under a parent it may only enter, the browser lists the
// files, takes every filter and goes deeper and back up without a box.
TEST_F(BrowserWindowTest, BelowAFolderThatCannotBeListedTheBrowserWorks) {
    // The function gives a reason as text; one that is not empty means the restriction cannot be
    // tested here, and the test is skipped with it.
    if (*EnterableFolder::whyMeaningless())
        GTEST_SKIP() << EnterableFolder::whyMeaningless();
    makeFile('d', "P/child/a.txt");
    makeFile('d', "P/child/b.doc");
    makeFile('d', "P/child/sub/in.txt");
    // The files are made first, while P is still an ordinary folder, and the object is kept to the
    // end so that every step runs under the restriction.
    EnterableFolder parent(host('d', "P"));
    open('d', "P/child");
    FailureLog failures;

    EXPECT_EQ(window->FileListBox1->Items(), (Names{"a.txt", "b.doc"}));
    // The path entries come from the names on the way down and need no listing of P; the list
    // shows P as p, while the full path in the field further down has P.
    EXPECT_EQ(window->DirectoryListBox1->Items(), (Names{"d:\\", "p", "child", "sub"}));
    userInput::chooseEntry(*window->FilterComboBox1, 4);
    EXPECT_EQ(window->FileListBox1->Items(), (Names{"a.txt"}));
    userInput::chooseEntry(*window->FilterComboBox1, 0);
    EXPECT_EQ(window->FileListBox1->Items(), (Names{"a.txt", "b.doc"}));
    openEntry(*window->DirectoryListBox1, "sub");
    EXPECT_EQ(window->FileListBox1->Items(), (Names{"in.txt"}));
    // From sub this is the parent's entry, so the step goes up one level, to a folder that can be
    // listed.
    openEntry(*window->DirectoryListBox1, "child");
    EXPECT_EQ(window->DirectoryListBox1->Directory(), "d:\\p\\child");
    userInput::clickEntry(*window->FileListBox1, 0);
    EXPECT_EQ(window->Edit2->Text(), "D:\\P\\child\\a.txt");
    EXPECT_TRUE(failures.messages().empty());

    openEntry(*window->DirectoryListBox1, "p");
    EXPECT_EQ(failures.messages(), (Names{errorBoxText(u"ファイルへのアクセスが拒否されました")}))
        << "the parent itself cannot be listed";
    // The refused step leaves the list where it was, in child.
    EXPECT_EQ(window->DirectoryListBox1->Directory(), "d:\\p\\child");
}

} // namespace
