/*
 * Drives a TFileListBox over temporary drives and checks what it lists, which path it gives for
 * the chosen file and which events it raises. A test calls start before it builds the control,
 * because the list takes its directory from the current one. Showing the control makes the first
 * reading; after that userInput or a direct call acts on it. An EventLog collects clicks and
 * changes in order, and take hands them over and empties the log, so a later check sees just the
 * steps since then.
 */
#include "browser/BrowserFixture.h"
#include "browser/UserInput.h"

#include "browser/TFileListBox.h"
#include "core/EInOutError.h"
#include "platform/FileServices.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QStringList>
#include <QTest>

#include <functional>
#include <set>

using platform::Text;
using Names = std::vector<Text>;

namespace {

using FileListBoxTest = BrowserFixture;

// Reads the rows through the model, as the view does, and not through Items, so a test can compare
// what is displayed with what the control holds. Calling data without a role asks for the display
// text.
QStringList shownTexts(const QAbstractItemView& list) {
    QStringList texts;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        texts.push_back(list.model()->index(row, 0).data().toString());
    return texts;
}

TEST_F(FileListBoxTest, FirstShowingListsTheOrdinaryFilesSortedWithNothingSelected) {
    makeMixedFolder();
    start('d');
    TFileListBox list;
    EventLog log;
    log.watch(list, "FileListBox1");
    EXPECT_EQ(list.Directory(), "D:\\");
    EXPECT_EQ(list.Mask(), "*.*");
    EXPECT_EQ(list.FileType(), TFileType{ftNormal});
    EXPECT_TRUE(list.Items().empty()) << "nothing is read before the first showing";

    showControl(list);

    // The order ignores case: compared by bytes, README would come before b.txt.
    const Names expected{"A.DOC", "b.txt", "c.c", "link.txt", "README", "ro.txt"};
    EXPECT_EQ(list.Items(), expected);
    EXPECT_EQ(shownTexts(list),
              (QStringList{"A.DOC", "b.txt", "c.c", "link.txt", "README", "ro.txt"}));
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.FileName(), "");
    // The reading raises one change although no file is selected, and no click, since nobody chose
    // an entry.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"FileListBox1Change"}));
    EXPECT_EQ(currentDirectory(), "D:\\");
}

TEST_F(FileListBoxTest, MaskChoosesTheFilesListed) {
    makeMixedFolder();
    for (const MaskCase& row : MixedFolderMasks) {
        SCOPED_TRACE(row.name);
        start('d');
        // Each row gets a new list, so the mask is set before the first showing. The log is
        // attached before SetMask, so the single change expected below covers setting the mask and
        // showing together.
        TFileListBox list;
        EventLog log;
        log.watch(list, "FileListBox1");
        list.SetMask(row.mask);
        showControl(list);
        EXPECT_EQ(list.Mask(), row.mask);
        EXPECT_EQ(list.Items(), row.expected);
        EXPECT_EQ(list.model()->rowCount(), static_cast<int>(row.expected.size()));
        EXPECT_EQ(list.FileName(), "");
        EXPECT_EQ(log.take(), (std::vector<std::string>{"FileListBox1Change"}));
    }
}

TEST_F(FileListBoxTest, TheSameMaskReadsNothingAndAMaskBeforeShowingWaitsForIt) {
    makeFile('d', "a.txt");
    makeFile('d', "b.c");
    start('d');
    TFileListBox list;
    EventLog log;
    log.watch(list, "FileListBox1");
    list.SetMask("*.c");
    EXPECT_TRUE(log.events.empty());
    showControl(list);
    EXPECT_EQ(list.Items(), Names{"b.c"});
    log.take();

    // A selection is needed here to make a second reading visible: reading again would clear it
    // and raise a change, as Update does.
    userInput::clickEntry(list, 0);
    log.take();
    list.SetMask("*.c");
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(list.FileName(), "D:\\b.c") << "the selection stays";
}

TEST_F(FileListBoxTest, ChoosingAFileGivesItsFullPath) {
    makeFile('d', "root.txt");
    makeDirectory('d', "Sub");
    makeFile('d', "Sub/in.txt");
    makeFile('d', "Sub/next.txt");
    struct Row {
        const char* name;
        const char* start;
        const char* expected;
    };
    const Row rows[] = {
        {"in a root a single separator", "", "D:\\root.txt"},
        {"below the root, in the system's letter case", "Sub", "D:\\Sub\\in.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start('d', row.start);
        TFileListBox list;
        showControl(list);
        // Attached after the showing, so the change raised by the first reading stays out of the
        // log.
        EventLog log;
        log.watch(list, "FileListBox1");
        // Entry 0 is the first file in either directory: in the root the folder Sub is not listed,
        // and below it in.txt sorts before next.txt.
        userInput::clickEntry(list, 0);
        EXPECT_EQ(list.ItemIndex(), 0);
        EXPECT_EQ(list.FileName(), row.expected);
        EXPECT_EQ(log.take(),
                  (std::vector<std::string>{"FileListBox1Click", "FileListBox1Change"}));
    }
}

TEST_F(FileListBoxTest, ChoosingAgainClicksWithoutChangeAndArrowKeysChangeOncePerStep) {
    makeFile('d', "a.txt");
    makeFile('d', "b.txt");
    makeFile('d', "c.txt");
    start('d');
    TFileListBox list;
    showControl(list);
    EventLog log;
    log.watch(list, "FileListBox1");

    // The event is sent by hand and handled before sendEvent returns, so the list has taken the
    // focus by Tab, with no entry chosen, when the first key arrives. That Down then chooses entry
    // 0 and does not step on to entry 1.
    QFocusEvent tabbedInto(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&list, &tabbedInto);
    userInput::pressKey(list, Qt::Key_Down);
    EXPECT_EQ(list.FileName(), "D:\\a.txt") << "the first arrow chooses the entry under the caret";
    log.take();
    userInput::clickEntry(list, 0);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"FileListBox1Click"}));

    userInput::pressKey(list, Qt::Key_Down);
    EXPECT_EQ(list.FileName(), "D:\\b.txt");
    userInput::pressKey(list, Qt::Key_Down);
    EXPECT_EQ(list.FileName(), "D:\\c.txt");
    // Two steps since the last take give two pairs, from a.txt to b.txt and from b.txt to c.txt,
    // with the click before the change in each.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"FileListBox1Click", "FileListBox1Change",
                                                    "FileListBox1Click", "FileListBox1Change"}));

    userInput::doubleClickEntry(list, 1);
    EXPECT_EQ(list.FileName(), "D:\\b.txt");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"FileListBox1Click", "FileListBox1Change"}))
        << "the second click of a double click adds nothing";
}

// End, Home and a typed first letter choose as the arrows do: the file they land on, with a
// click and a change for each move.
TEST_F(FileListBoxTest, EndHomeAndATypedLetterChooseTheFileTheyLandOn) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        makeFile('d', name);
    start('d');
    TFileListBox list;
    showControl(list);
    list.setFocus();
    // Starting on b.txt makes each key move to another file: End goes from entry 1 to 3, Home from
    // 3 to 0, and the letter from 0 to 2. A key that landed on the file already chosen would give
    // no change, so the order of the rows matters.
    userInput::clickEntry(list, 1);
    EventLog log;
    log.watch(list, "FileListBox1");
    struct KeyRow {
        const char* name;
        std::function<void()> press;
        std::string chosen;
    };
    const KeyRow rows[] = {
        {"End", [&] { userInput::pressKey(list, Qt::Key_End); }, "D:\\d.txt"},
        {"Home", [&] { userInput::pressKey(list, Qt::Key_Home); }, "D:\\a.txt"},
        {"the first letter of a name", [&] { QTest::keyClick(&list, 'c'); }, "D:\\c.txt"},
    };
    for (const KeyRow& row : rows) {
        row.press();
        EXPECT_EQ(list.FileName(), row.chosen) << row.name;
        EXPECT_EQ(log.take(), (std::vector<std::string>{"FileListBox1Click", "FileListBox1Change"}))
            << row.name;
    }
}

TEST_F(FileListBoxTest, UpdateReadsAgainWithNothingSelected) {
    makeFile('d', "a.txt");
    start('d');
    TFileListBox list;
    showControl(list);
    // Gives Update a selection to clear; without it the checks for -1 and an empty name would
    // prove nothing.
    userInput::clickEntry(list, 0);
    makeFile('d', "new.txt");
    EventLog log;
    log.watch(list, "FileListBox1");

    list.Update();

    EXPECT_EQ(list.Items(), (Names{"a.txt", "new.txt"}));
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.FileName(), "");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"FileListBox1Change"}));
}

TEST_F(FileListBoxTest, ADirectoryThatVanishedFailsAndKeepsTheEntries) {
    makeDirectory('d', "gone");
    makeFile('d', "gone/a.txt");
    start('d', "gone");
    TFileListBox list;
    showControl(list);
    userInput::clickEntry(list, 0);
    // The folder goes after it was listed and a file chosen, so the control holds entries and a
    // selection that a failed reading could damage.
    remove('d', "gone");
    EventLog log;
    log.watch(list, "FileListBox1");

    // Both steps run on the same list, so the second also shows that the first failure left the
    // control in its former state.
    for (const char* step : {"update", "new mask"}) {
        SCOPED_TRACE(step);
        try {
            // The string_view makes this a comparison of text; comparing two character pointers
            // would compare addresses.
            if (std::string_view(step) == "update")
                list.Update();
            else
                list.SetMask("*.txt");
            // Reached when the call did not throw. It records the failure and goes on, so the
            // checks after the catch still run.
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.Message(), cp932(u"不正なファイル名です"));
        }
        // A failed reading has to leave everything as it was: the entries, the chosen file's path
        // and the event log.
        EXPECT_EQ(list.Items(), Names{"a.txt"});
        EXPECT_EQ(list.FileName(), "D:\\gone\\a.txt");
        EXPECT_TRUE(log.events.empty());
    }
}

TEST_F(FileListBoxTest, SettingTheDirectoryWithoutADirectoryListEntersIt) {
    makeDirectory('d', "sub");
    makeFile('d', "sub/in.txt");
    makeFile('d', "top.txt");
    start('d');
    TFileListBox list;
    showControl(list);
    EventLog log;
    log.watch(list, "FileListBox1");

    list.SetDirectory("d:\\");
    EXPECT_TRUE(log.events.empty()) << "the directory listed, letter case ignored";

    // A relative name is taken from the current directory, here D:\, which gives D:\sub. Entering
    // it moves the current directory as well, and the new reading raises one change.
    list.SetDirectory("sub");
    EXPECT_EQ(list.Directory(), "D:\\sub");
    EXPECT_EQ(list.Items(), Names{"in.txt"});
    EXPECT_EQ(currentDirectory(), "D:\\sub");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"FileListBox1Change"}));

    // The failure must come before anything is altered: the list and the current directory both
    // stay at D:\sub, and no event is raised.
    EXPECT_THROW(list.SetDirectory("D:\\missing"), EInOutError);
    EXPECT_EQ(list.Directory(), "D:\\sub");
    EXPECT_EQ(currentDirectory(), "D:\\sub");
    EXPECT_TRUE(log.events.empty());
}

} // namespace

namespace {

// What a screen reader is given of the file list: a list with an item per listed name, named
// as shown, the file the user chose selected and the reader's focus on it.
TEST_F(FileListBoxTest, AScreenReaderIsGivenEachListedNameAsAnItemOfTheList) {
    makeFile('d', "b.txt");
    makeFile('d', "A.DOC");
    makeFile('d', "c.c");
    start('d');
    TFileListBox list;
    showControl(list);
    list.setFocus();
    // Entry 1 is b.txt, because the list is sorted and A.DOC comes first although it was made
    // second.
    userInput::clickEntry(list, 1);

    // Qt keeps ownership of the interface, so the test does not delete it. A null result means the
    // widget has none, and the next line stops the test there.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::List);
    struct ItemRow {
        const char* name;
        QString text;
        bool selected;
    };
    const ItemRow rows[] = {
        {"first, not chosen", "A.DOC", false},
        {"second, chosen", "b.txt", true},
        {"third, not chosen", "c.c", false},
    };
    // This has to stop the test on a mismatch, because the loop runs over the children and uses
    // the same index for rows; a fourth child would read past the array.
    ASSERT_EQ(face->childCount(), static_cast<int>(std::size(rows)));
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* item = face->child(i);
        ASSERT_TRUE(item) << rows[i].name;
        EXPECT_EQ(item->role(), QAccessible::ListItem) << rows[i].name;
        EXPECT_EQ(item->text(QAccessible::Name), rows[i].text) << rows[i].name;
        EXPECT_EQ(item->state().selected, rows[i].selected) << rows[i].name;
        EXPECT_TRUE(item->state().selectable) << rows[i].name;
    }
    // The reader's focus is checked apart from the selected state: both must point to the file
    // that was clicked.
    QAccessibleInterface* focused = face->focusChild();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->text(QAccessible::Name), "b.txt");
}

TEST_F(FileListBoxTest, NamesThatAreNoDosNamesAppearUnderAnAliasThatLeadsBackToThem) {
    const char* const hostNames[] = {"😀.txt", "a long name.txt", "Ünïcode.txt"};
    for (const char* name : hostNames)
        makeFile('d', name, name);
    start('d');
    TFileListBox list;
    showControl(list);
    ASSERT_EQ(list.model()->rowCount(), 3);
    // The order of the aliases in the list need not follow hostNames, so the host paths are
    // gathered in a set. Three rows that fill a set of three different paths show that no two
    // aliases lead to the same file.
    std::set<std::string> reached;
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        SCOPED_TRACE(list.Items()[row]);
        userInput::clickEntry(list, row);
        EXPECT_NE(list.Items()[row].find('~'), std::string::npos);
        // Takes the path built from the alias back to the file on the host. The result is checked
        // before use, since an alias that leads nowhere has no path to read.
        auto onHost = services().hostPath(list.FileName());
        ASSERT_TRUE(onHost);
        reached.insert(onHost->bytes());
    }
    EXPECT_EQ(reached, (std::set<std::string>{host('d', hostNames[0]), host('d', hostNames[1]),
                                              host('d', hostNames[2])}));
}

} // namespace
