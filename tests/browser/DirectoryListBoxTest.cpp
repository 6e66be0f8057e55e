/*
 * Drives the directory list with mouse, keyboard and direct calls, and compares what it shows with
 * the linked file list, the current directory and the logged events. A test builds its folders,
 * calls `start`, shows the lists and then acts; opening an entry moves the current directory, the
 * file list and the directory list together, while a refused opening moves none of them. The
 * directory list spells its path in lower case, whereas the file list and the current directory
 * keep the case on disk, so two spellings of one folder are expected side by side. The last test
 * grabs the drawn list and measures where the pictures begin.
 */
#include "browser/BrowserFixture.h"
#include "browser/UserInput.h"

#include "browser/BrowserPictures.h"
#include "browser/IndentedItemDelegate.h"
#include "browser/TDirectoryListBox.h"
#include "browser/TFileListBox.h"
#include "platform/CodePage932.h"
#include "toolkit/FailureDisplay.h"

#include <QImage>

using browser::BrowserPictures;
using platform::CodePage932;
using platform::Text;
using Names = std::vector<Text>;
using Events = std::vector<std::string>;

namespace {

enum class Picture { Open, Current, Closed };

// Pictures are compared as QImage because that type compares pixel by pixel, which QPixmap does
// not offer. Closed leaves the switch and reaches the final return, so every path gives an image.
QImage imageOf(Picture picture) {
    switch (picture) {
    case Picture::Open:
        return BrowserPictures::openFolder().toImage();
    case Picture::Current:
        return BrowserPictures::currentFolder().toImage();
    case Picture::Closed:
        break;
    }
    return BrowserPictures::closedFolder().toImage();
}

// Reads the level stored with each entry, not its drawn position. An entry without a stored level
// would read as 0, the same as the root.
std::vector<int> levelsOf(const QListWidget& list) {
    std::vector<int> levels;
    for (int row = 0; row < list.count(); ++row)
        levels.push_back(list.item(row)->data(browser::IndentedItemDelegate::LevelRole).toInt());
    return levels;
}

// The directory list linked to a file list, as the window links them.
class DirectoryListBoxTest : public BrowserFixture {
protected:
    // The mixed case, and b made before A, put lowering and sorting to the test; .hid must stay
    // out of the list. File names differ from folder to folder, so the file list's items tell
    // which folder it has read.
    void makeTree() {
        makeDirectory('d', "one/Two/b");
        makeDirectory('d', "one/Two/A");
        makeDirectory('d', "one/Two/.hid");
        makeFile('d', "one/Two/f.txt");
        makeFile('d', "one/Two/A/in-a.txt");
        makeFile('d', "one/o.txt");
        makeFile('d', "top.txt");
    }

    // The lists are linked before they are shown, and the log is attached last, so events from the
    // first filling are not recorded. Tests that loop call this again: the old directory list is
    // then destroyed before the file list it is linked to.
    void showLinked() {
        directories = std::make_unique<TDirectoryListBox>();
        files = std::make_unique<TFileListBox>();
        directories->SetFileList(files.get());
        showControl(*files);
        showControl(*directories);
        log.watch(*directories, "DirectoryListBox1");
        log.watch(*files, "FileListBox1");
    }

    // Declared before the directory list and therefore destroyed after it, so the link never
    // outlives the file list at teardown.
    std::unique_ptr<TFileListBox> files;
    std::unique_ptr<TDirectoryListBox> directories;
    EventLog log;
};

// The folder on disk is one/Two, but the path and the entries are expected in lower case. The
// current entry's index equals its depth: d:\one\two has two names below the root, so entry 2 is
// highlighted.
TEST_F(DirectoryListBoxTest, ShowsThePathAndTheSubdirectoriesIndentedWithTheirPictures) {
    makeTree();
    start('d', "one/Two");
    showLinked();

    EXPECT_EQ(directories->Directory(), "d:\\one\\two");
    EXPECT_EQ(directories->Drive(), 'd');
    EXPECT_EQ(directories->Items(), (Names{"d:\\", "one", "two", "a", "b"}));
    EXPECT_EQ(levelsOf(*directories), (std::vector<int>{0, 1, 2, 3, 3}));
    // Folders on the way down are open, the directory itself has its own picture, and the two
    // subdirectories are closed.
    const Picture pictures[] = {Picture::Open, Picture::Open, Picture::Current, Picture::Closed,
                                Picture::Closed};
    for (int row = 0; row < directories->count(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(directories->item(row)->icon().pixmap(16, 16).toImage(), imageOf(pictures[row]));
    }
    EXPECT_EQ(directories->ItemIndex(), 2) << "the current directory is highlighted";
    EXPECT_EQ(directories->item(0)->text(), "d:\\");
}

// A day of browsing builds the entries thousands of times: each picture is one pixmap shared by
// every entry, so Qt's pixmap cache keeps one set of derived forms, not one per entry shown.
TEST_F(DirectoryListBoxTest, EveryBuildOfTheEntriesSharesTheSamePictures) {
    makeTree();
    start('d', "one");
    showLinked();
    // Copies of a pixmap share a cache key until one is changed, so equal keys prove one shared
    // picture, where equal pixels would not. The match also needs the icon to hand back its pixmap
    // unscaled, since a scaled one has a key of its own.
    auto keysOfEntries = [&] {
        std::vector<qint64> keys;
        for (int row = 0; row < directories->count(); ++row)
            keys.push_back(directories->item(row)->icon().pixmap(16, 16).cacheKey());
        return keys;
    };
    // The root, "one" and "two" below it: open, current and closed folders.
    const std::vector<qint64> before = keysOfEntries();
    ASSERT_EQ(before.size(), 3U);
    // Going down and back builds the entries twice more, ending with the same three entries as
    // before.
    directories->SetDirectory("d:\\one\\two");
    directories->SetDirectory("d:\\one");
    EXPECT_EQ(keysOfEntries(), before);
    EXPECT_EQ(before[0], BrowserPictures::openFolder().cacheKey());
    EXPECT_EQ(before[1], BrowserPictures::currentFolder().cacheKey());
    EXPECT_EQ(before[2], BrowserPictures::closedFolder().cacheKey());
}

TEST_F(DirectoryListBoxTest, ARootIsItsOwnCurrentEntry) {
    makeTree();
    start('d');
    showLinked();
    EXPECT_EQ(directories->Items(), (Names{"d:\\", "one"}));
    EXPECT_EQ(levelsOf(*directories), (std::vector<int>{0, 1}));
    // The root is also the start of the path, but being current decides its picture.
    EXPECT_EQ(directories->item(0)->icon().pixmap(16, 16).toImage(), imageOf(Picture::Current));
    EXPECT_EQ(directories->ItemIndex(), 0);
}

// A double click and Enter must lead to the same state, differing only in the Click event.
TEST_F(DirectoryListBoxTest, OpeningAnEntry) {
    makeTree();
    struct Row {
        const char* name;
        int entry;
        const char* directory;
        const char* listed;
        Names files;
        Events events;
    };
    // The file list reports its change before the directory list does.
    const Events followed{"FileListBox1Change", "DirectoryListBox1Change"};
    const Row rows[] = {
        {"the current directory changes nothing", 2, "d:\\one\\two", "D:\\one\\Two", {"f.txt"}, {}},
        {"the first entry goes to the root", 0, "d:\\", "D:\\", {"top.txt"}, followed},
        {"an entry above goes up", 1, "d:\\one", "D:\\one", {"o.txt"}, followed},
        {"a subdirectory goes down",
         3,
         "d:\\one\\two\\a",
         "D:\\one\\Two\\A",
         {"in-a.txt"},
         followed},
    };
    for (const Row& row : rows) {
        for (const char* how : {"double click", "Enter"}) {
            SCOPED_TRACE(std::string(row.name) + ", " + how);
            // The previous pass may have changed the current directory, so each pass starts again
            // from one/Two with new lists. The folders themselves are not altered and are made
            // once.
            start('d', "one/Two");
            showLinked();
            if (std::string_view(how) == "Enter") {
                directories->setCurrentRow(row.entry);
                userInput::pressKey(*directories, Qt::Key_Return);
            } else {
                userInput::doubleClickEntry(*directories, row.entry);
            }
            // Selecting a row from code logs no Click, so Enter yields the row's events alone. A
            // double click logs one first: for the root that makes Click, the file list's Change,
            // the directory list's Change. On the current directory only Click remains.
            Events expected = row.events;
            if (std::string_view(how) == "double click")
                expected.insert(expected.begin(), "DirectoryListBox1Click");
            EXPECT_EQ(log.take(), expected);
            EXPECT_EQ(directories->Directory(), row.directory);
            EXPECT_EQ(files->Directory(), row.listed);
            EXPECT_EQ(files->Items(), row.files);
            EXPECT_EQ(currentDirectory(), row.listed);
            EXPECT_EQ(directories->Items()[directories->CurrentIndex()],
                      directories->Items()[directories->ItemIndex()])
                << "the new current directory is highlighted";
        }
    }
}

TEST_F(DirectoryListBoxTest, AClickOrAnArrowKeyOnlyHighlights) {
    makeTree();
    start('d', "one/Two");
    showLinked();

    userInput::clickEntry(*directories, 0);
    EXPECT_EQ(directories->ItemIndex(), 0);
    // Moves the highlight from entry 0 to entry 1 and counts as a Click too, hence two of them in
    // the log and no Change.
    userInput::pressKey(*directories, Qt::Key_Down);
    EXPECT_EQ(directories->ItemIndex(), 1);

    EXPECT_EQ(log.take(), (Events{"DirectoryListBox1Click", "DirectoryListBox1Click"}));
    EXPECT_EQ(directories->Directory(), "d:\\one\\two");
    EXPECT_EQ(files->Items(), Names{"f.txt"});
    EXPECT_EQ(currentDirectory(), "D:\\one\\Two");

    // The highlight is on "one" by now, so a plain Enter would go up to d:\one. The unchanged path
    // shows that the modifier matters.
    userInput::pressKey(*directories, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(directories->Directory(), "d:\\one\\two") << "Shift+Enter opens nothing";
}

TEST_F(DirectoryListBoxTest, ADirectoryThatCannotBeEnteredLeavesEverythingAsItWas) {
    makeTree();
    start('d', "one/Two");
    showLinked();
    FailureLog failures;
    // Removed after the lists are shown, so entry 3 still names a folder that no longer exists.
    remove('d', "one/Two/A");

    userInput::doubleClickEntry(*directories, 3);

    // One message appears and no Change is logged. The entries are not read again either: "a"
    // stays in the list although its folder is gone.
    EXPECT_EQ(failures.messages(), Names{errorBoxText(u"不正なファイル名です")});
    EXPECT_EQ(log.take(), Events{"DirectoryListBox1Click"});
    EXPECT_EQ(directories->Directory(), "d:\\one\\two");
    EXPECT_EQ(directories->Items(), (Names{"d:\\", "one", "two", "a", "b"}));
    EXPECT_EQ(files->Directory(), "D:\\one\\Two");
    EXPECT_EQ(files->Items(), Names{"f.txt"});
    EXPECT_EQ(currentDirectory(), "D:\\one\\Two");
}

TEST_F(DirectoryListBoxTest, AfterTheShownDirectoryVanishedTheUserCanStillLeaveIt) {
    makeTree();
    start('d', "one/Two");
    showLinked();
    FailureLog failures;
    remove('d', "one/Two");

    // Entry 3 is d:\one\two\a, which disappeared together with its parent, so opening it fails and
    // the list stays where it was.
    userInput::doubleClickEntry(*directories, 3);
    EXPECT_EQ(failures.messages().size(), 1u) << "its subdirectory went with it";
    EXPECT_EQ(directories->Directory(), "d:\\one\\two");

    // Entry 1 is d:\one, which still exists. The way up must not depend on the vanished folder
    // being readable; the message count staying at 1 shows that this step raised no failure.
    userInput::doubleClickEntry(*directories, 1);
    EXPECT_EQ(failures.messages().size(), 1u);
    EXPECT_EQ(directories->Directory(), "d:\\one");
    EXPECT_EQ(files->Items(), Names{"o.txt"});
    EXPECT_EQ(currentDirectory(), "D:\\one");
}

TEST_F(DirectoryListBoxTest, ANameWhoseSecondByteIsABackslashIsOneName) {
    // "表" is 0x95 0x5C in code page 932.
    const Text name = cp932(u"表");
    // The test depends on these two bytes, so the conversion is checked before anything is built
    // on it.
    ASSERT_EQ(name, "\x95\x5C");
    // Folders are made from UTF-8 names, while the lists report code page 932 bytes and the drawn
    // item text is Unicode.
    makeDirectory('d', "表/下");
    makeFile('d', "表/in.txt");
    start('d');
    showLinked();
    ASSERT_EQ(directories->Items(), (Names{"d:\\", name}));
    EXPECT_EQ(directories->item(1)->text(), QString::fromUtf8("表"));

    userInput::clickEntry(*directories, 1);
    EXPECT_EQ(directories->ItemIndex(), 1);
    EXPECT_EQ(directories->ItemPath(1), "d:\\" + name);
    userInput::doubleClickEntry(*directories, 1);

    EXPECT_EQ(directories->Directory(), "d:\\" + name);
    EXPECT_EQ(directories->Items(), (Names{"d:\\", name, cp932(u"下")}));
    EXPECT_EQ(levelsOf(*directories), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(directories->ItemIndex(), 1);
    EXPECT_EQ(files->Directory(), "D:\\" + name);
    EXPECT_EQ(files->Items(), Names{"in.txt"});
    userInput::clickEntry(*files, 0);
    // The joined path has 0x5C twice after 0x95: the character's second byte, then the separator
    // before in.txt.
    EXPECT_EQ(files->FileName(), "D:\\" + name + "\\in.txt");

    // One level further down, entry 1 must still resolve to the folder with the 0x5C byte.
    // Splitting at every 0x5C would count too many names and shift the entries.
    userInput::doubleClickEntry(*directories, 2);
    EXPECT_EQ(directories->Directory(), "d:\\" + name + "\\" + cp932(u"下"));
    EXPECT_EQ(directories->ItemPath(1), "d:\\" + name) << "the way back up";
}

// "loop" leads to the drive's root and is therefore a real folder to open. The links l1 and l2
// point at each other and "dead" points at nothing, so none of them resolves and none is listed.
TEST_F(DirectoryListBoxTest, LinksThatLoopOrLeadNowhereNeitherHangNorShow) {
    makeDirectory('d', "real");
    makeLink('d', "loop", ".");
    makeLink('d', "l1", "l2");
    makeLink('d', "l2", "l1");
    makeLink('d', "dead", "nowhere");
    makeFile('d', "a.txt");
    start('d');
    showLinked();
    EXPECT_EQ(directories->Items(), (Names{"d:\\", "loop", "real"}));
    EXPECT_EQ(files->Items(), Names{"a.txt"});

    // After the first opening the entries are the root, loop, loop and real, so entry 2 is the
    // link inside the link. The path grows by one name per opening and is not resolved back to the
    // root, while the files stay those of the root.
    userInput::doubleClickEntry(*directories, 1);
    userInput::doubleClickEntry(*directories, 2);
    EXPECT_EQ(directories->Directory(), "d:\\loop\\loop");
    EXPECT_EQ(files->Items(), Names{"a.txt"});
}

TEST_F(DirectoryListBoxTest, DriveOpensThatDrivesOwnCurrentDirectory) {
    makeTree();
    makeDirectory('e', "kept");
    makeFile('e', "kept/e.txt");
    start('d', "one");
    // E is given its directory first and D comes last, so the lists open on D while E still
    // remembers \kept.
    ASSERT_TRUE(services().setCurrentDirectory("E:\\kept"));
    ASSERT_TRUE(services().setCurrentDirectory("D:\\one"));
    showLinked();

    // The list reports its drive as 'd', so the letter's case must not make this a change.
    directories->SetDrive('D');
    EXPECT_TRUE(log.events.empty()) << "the drive shown";

    directories->SetDrive('e');
    EXPECT_EQ(directories->Directory(), "e:\\kept");
    EXPECT_EQ(files->Items(), Names{"e.txt"});
    EXPECT_EQ(currentDirectory(), "E:\\kept");
    EXPECT_EQ(log.take(), (Events{"FileListBox1Change", "DirectoryListBox1Change"}));

    // The file list hands an assignment to its directory list, which already shows it.
    files->SetDirectory(directories->Directory());
    EXPECT_TRUE(log.events.empty());
}

TEST_F(DirectoryListBoxTest, ADriveWhoseOwnDirectoryVanishedOpensAtItsRoot) {
    makeTree();
    makeFile('e', "root.txt");
    // The root of F is a folder inside E's host folder, so removing that folder takes away the
    // whole volume and leaves E usable.
    drives.push_back(
        {'f', platform::DriveKind::Fixed, platform::HostPath(host('e', "volume")), "", ""});
    struct Row {
        const char* name;
        char drive;
        const char* removed;
        Text directory;
        Names listed;
        Names failures;
    };
    // A lost directory on a working drive falls back to the root without a message. A lost volume
    // has no root to fall back to, so the user sees an error and both lists stay on d:\one.
    const Row rows[] = {
        {"its own directory vanished", 'e', "kept", "e:\\", {"root.txt"}, {}},
        {"its volume is gone",
         'f',
         "volume",
         "d:\\one",
         {"o.txt"},
         {errorBoxText(u"無効なドライブです")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew in each pass because a row removes one of them, and setting the drives'
        // directories below needs both.
        makeDirectory('e', "kept");
        makeDirectory('e', "volume");
        start('d', "one");
        ASSERT_TRUE(services().setCurrentDirectory("E:\\kept"));
        ASSERT_TRUE(services().setCurrentDirectory("F:\\"));
        ASSERT_TRUE(services().setCurrentDirectory("D:\\one"));
        showLinked();
        FailureLog failures;
        remove('e', row.removed);

        // The call comes from the test and not from an input event, so `Run` encloses it to have a
        // failure shown as a message.
        FailureDisplay::Run([&] { directories->SetDrive(row.drive); });

        EXPECT_EQ(failures.messages(), row.failures);
        EXPECT_EQ(directories->Directory(), row.directory);
        EXPECT_EQ(files->Items(), row.listed);
        // The current directory keeps the case on disk and is lowered to match the directory
        // list's spelling.
        EXPECT_EQ(CodePage932::toLower(currentDirectory()), row.directory);
    }
}

} // namespace

namespace {

// The column of the first black pixel across the middle of an entry: where its picture begins.
int pictureStartOf(QListWidget& list, int row) {
    const QImage shot = list.viewport()->grab().toImage();
    const QRect rect = list.visualItemRect(list.item(row));
    for (int x = rect.left(); x <= rect.right(); ++x)
        if (shot.pixelColor(x, rect.center().y()) == Qt::black)
            return x;
    return -1;
}

// A plain QStyledItemDelegate knows nothing of the level role, so the indentation must also hold
// when the list's usual delegate has been replaced. The view does not own a delegate it is given;
// its parent, the list, deletes it.
TEST_F(DirectoryListBoxTest, EachLevelIsDrawnOneStepFurtherRightAlsoUnderTheWindowsOwnDelegate) {
    makeTree();
    for (bool windowDelegate : {false, true}) {
        SCOPED_TRACE(windowDelegate ? "with the window's delegate" : "on its own");
        start('d', "one/Two");
        TDirectoryListBox list;
        if (windowDelegate)
            list.setItemDelegate(new QStyledItemDelegate(&list));
        showControl(list);
        // Takes the highlight off the current entry, so that its colours cannot affect the search
        // for black pixels.
        list.clearSelection();
        std::vector<int> starts;
        for (int row = 0; row < list.count(); ++row)
            starts.push_back(pictureStartOf(list, row));
        ASSERT_EQ(starts.size(), 5u);
        // Rows 0 to 3 have levels 0 to 3, so each begins exactly one step right of the row above.
        // Row 4 is the second subdirectory, again at level 3, and is compared for equality
        // instead.
        for (int row = 1; row < 4; ++row)
            EXPECT_EQ(starts[row] - starts[row - 1], browser::IndentedItemDelegate::IndentationStep)
                << "row " << row;
        EXPECT_EQ(starts[4], starts[3]) << "subdirectories share one level";
    }
}

} // namespace
