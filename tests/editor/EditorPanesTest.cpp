// The two editor panes in the main window: their fourteen buttons as the user clicks them, with
// real files, the real clipboard and the notices and error boxes recorded.
#include "app/MainWindowFixture.h"
#include "editor/EditorFiles.h"
#include "editor/TMemo.h"
#include "platform/CodePage932.h"
#include "platform/FileServices.h"
#include "support/DosServices.h"
#include "support/EnterableFolder.h"
#include "support/ExpectedMessages.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"

#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>

#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string Saved = cp932(u"セーブしちゃいました");

// The expected text goes through inBox so that it can be compared directly with an entry of
// shown().
std::string openBox(std::string_view name) {
    return inBox(openError(name));
}
std::string createBox(std::string_view name) {
    return inBox(createError(name));
}

// The anchor goes to `from` and the caret to `to`. Positions count a line break as one, although
// Text() gives it as two bytes: in "abc\r\ndef" the "d" starts at 4, not 5.
void select(TMemo& memo, int from, int to) {
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
}

std::string clipboardText() {
    return QGuiApplication::clipboard()->text().toStdString();
}

// The fixture for both panes. The second editor is made visible up front because its buttons can
// only be clicked while it is shown.
class EditorPanesTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The mode is static state and outlives a window, so a test must not rely on what the one
        // before it left there.
        MainWindowState::HelpMode = 0;
        window->editor2->SetVisible(true);
    }

    // The notices and error boxes shown, texts only.
    std::vector<std::string> shown() const { return recorder.Texts(); }
    // Also true when nothing was shown at all, so the tests pair it with a comparison of shown().
    bool onlyFailuresShown() const {
        for (const auto& notice : recorder.Notices())
            if (notice.kind != NoticeKind::Failure)
                return false;
        return true;
    }

    EditorFiles files;
};

// A lone LF and a lone CR each become CR LF in the memo and in the backup, while the file read
// keeps its own bytes. The backup's name is the file's with the extension replaced by BAK.
TEST_F(EditorPanesTest, ReadFillsTheMemoAndWritesTheBackupWithoutANotice) {
    files.addFile("MEMO.TXT", "one\ntwo\rthree");
    window->Edit1->SetText(files.dos("MEMO.TXT"));

    click(window->read);

    EXPECT_EQ(window->Memo1->Text(), "one\r\ntwo\r\nthree");
    EXPECT_EQ(files.read("MEMO.BAK"), "one\r\ntwo\r\nthree");
    EXPECT_EQ(files.read("MEMO.TXT"), "one\ntwo\rthree");
    EXPECT_EQ(MainWindowState::EditorFileName, files.dos("MEMO.TXT"));
    EXPECT_TRUE(shown().empty());
}

TEST_F(EditorPanesTest, ReadingTheSameFileAgainKeepsCaretAndSelectionAndWritesTheBackupAgain) {
    files.addFile("SAME.TXT", "first line\r\nsecond line\r\n");
    window->Edit1->SetText(files.dos("SAME.TXT"));
    click(window->read);
    // The first line takes positions 0 to 10 with its break, so 15 lies four letters into the
    // second line and the selection spans the break.
    select(*window->Memo1, 3, 15);
    // With the first backup gone, the check below can only pass if the second read writes one
    // again.
    files.remove("SAME.BAK");

    click(window->read);

    EXPECT_EQ(window->Memo1->textCursor().anchor(), 3);
    EXPECT_EQ(window->Memo1->textCursor().position(), 15);
    EXPECT_EQ(files.read("SAME.BAK"), "first line\r\nsecond line\r\n");
    EXPECT_TRUE(shown().empty());
}

// Each read button takes its own field and memo, but both store the name in the same
// EditorFileName, so the later read wins.
TEST_F(EditorPanesTest, EditorTwoReadsTheNameInItsOwnFieldRightAfterEditorOne) {
    files.addFile("A.TXT", "text a\n");
    files.addFile("B.TXT", "text b\n");
    window->Edit1->SetText(files.dos("A.TXT"));
    window->Edit4->SetText(files.dos("B.TXT"));

    click(window->read);
    click(window->read2);

    EXPECT_EQ(window->Memo1->Text(), "text a\r\n");
    EXPECT_EQ(window->Memo2->Text(), "text b\r\n");
    EXPECT_EQ(files.read("A.BAK"), "text a\r\n");
    EXPECT_EQ(files.read("B.BAK"), "text b\r\n");
    EXPECT_EQ(MainWindowState::EditorFileName, files.dos("B.TXT"));
}

// A read that fails shows one error box and leaves the memo and any older backup as they were.
struct ReadFailureRow {
    const char* name;
    // A function and not a fixed string, because the paths depend on the temporary tree, which
    // exists only once the test runs. It also makes the files the situation needs.
    std::function<std::string(EditorFiles&)> prepare; // gives the field's text
    std::function<std::string(const EditorFiles&)> box;
    std::string memoAfter; // the memo held "kept" before
};

// GoogleTest finds this overload by its name and prints the row's name instead of the raw bytes of
// the struct.
void PrintTo(const ReadFailureRow& row, std::ostream* out) {
    *out << row.name;
}

class EditorReadFailureTest : public EditorPanesTest,
                              public testing::WithParamInterface<ReadFailureRow> {};

TEST_P(EditorReadFailureTest, ShowsTheErrorAndKeepsMemoAndBackup) {
    files.addFile("OLD.BAK", "older backup");
    // The older backup must exist before this call, since one of the rows makes it read-only.
    const std::string field = GetParam().prepare(files);
    window->Memo1->SetText("kept");
    window->Edit1->SetText(field);

    click(window->read);

    EXPECT_EQ(shown(), std::vector{GetParam().box(files)});
    EXPECT_TRUE(onlyFailuresShown());
    EXPECT_EQ(window->Memo1->Text(), GetParam().memoAfter);
    EXPECT_EQ(files.read("OLD.BAK"), "older backup");
    // The name is remembered even though the read failed, exactly as it was typed.
    EXPECT_EQ(MainWindowState::EditorFileName, field);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, EditorReadFailureTest,
    testing::Values(
        ReadFailureRow{"EmptyFieldHasTwoSpaces", [](EditorFiles&) { return std::string(); },
                       [](const EditorFiles&) { return cp932(u"ファイル  は開けません。"); },
                       "kept"},
        ReadFailureRow{"WildcardsAreNotExpanded",
                       [](EditorFiles& f) {
                           // With the root as current directory the pattern would match A.TXT, so
                           // an expansion would show up as a successful read.
                           f.addFile("A.TXT", "a");
                           f.setCurrent();
                           return std::string("*.*");
                       },
                       [](const EditorFiles&) { return openBox("*.*"); }, "kept"},
        ReadFailureRow{"MissingFile", [](EditorFiles& f) { return f.dos("OLD.TXT"); },
                       [](const EditorFiles& f) { return openBox(f.dos("OLD.TXT")); }, "kept"},
        ReadFailureRow{"OverTheLimit",
                       [](EditorFiles& f) {
                           // One byte more than the 32758 that the test of the largest file reads
                           // whole.
                           f.addFile("OLD.TXT", std::string(32759, 'x'));
                           return f.dos("OLD.TXT");
                       },
                       [](const EditorFiles&) { return cp932(u"テキストが 32K を超えています。"); },
                       "kept"},
        ReadFailureRow{"ReadOnlyOlderBackupIsNamed",
                       [](EditorFiles& f) {
                           // Here the read itself succeeds and only the backup fails: the memo
                           // holds the new text, and the box names the backup, not the file.
                           f.addFile("OLD.TXT", "new text\n");
                           f.setReadOnly("OLD.BAK");
                           return f.dos("OLD.TXT");
                       },
                       [](const EditorFiles& f) { return createBox(f.dos("OLD.BAK")); },
                       "new text\r\n"},
        ReadFailureRow{"ANameEndingInABackslashIsNoFile",
                       [](EditorFiles& f) {
                           // The file exists without the backslash, so a read that dropped the
                           // trailing backslash would fill the memo with this text.
                           f.addFile("OLD.TXT", "not to be read");
                           return f.dos("OLD.TXT") + "\\";
                       },
                       [](const EditorFiles& f) { return openBox(f.dos("OLD.TXT") + "\\"); },
                       "kept"}),
    [](const testing::TestParamInfo<ReadFailureRow>& info) { return info.param.name; });

// The limit counts the bytes of the file, not of the converted text: 32758 line feeds grow to
// 65516 bytes, the largest text the conversion can give, and neither memo nor backup may cut it.
TEST_F(EditorPanesTest, ReadOfTheLargestFileFillsTheMemoAndItsBackupWhole) {
    files.addFile("MAX.TXT", std::string(32758, '\n'));
    window->Edit1->SetText(files.dos("MAX.TXT"));

    click(window->read);

    std::string longest;
    for (int i = 0; i < 32758; ++i)
        longest += "\r\n";
    EXPECT_EQ(window->Memo1->Text(), longest);
    EXPECT_EQ(files.read("MAX.BAK"), longest);
    EXPECT_TRUE(shown().empty());
}

// Covers a new file and an existing one. The empty first memo must leave M1.TXT empty, so none of
// the former content may remain.
TEST_F(EditorPanesTest, SaveWritesTheMemoAndThenShowsTheNotice) {
    window->Edit4->SetText(files.dos("M2.TXT"));
    window->Edit1->SetText(files.dos("M1.TXT"));
    files.addFile("M1.TXT", "former content");

    click(window->save2);
    click(window->save);

    EXPECT_EQ(files.read("M2.TXT"), "Memo2\r\n") << "the second memo as it starts";
    EXPECT_EQ(files.read("M1.TXT"), "") << "the first memo starts empty";
    ASSERT_EQ(recorder.Notices().size(), 2u);
    for (const auto& notice : recorder.Notices()) {
        EXPECT_EQ(notice.kind, NoticeKind::Information);
        EXPECT_EQ(notice.text, Saved);
    }
}

// The recorder is not cleared between the two clicks, so the comparison covers both boxes in order
// and rules out a success notice after either.
TEST_F(EditorPanesTest, SaveThatCannotCreateShowsOnlyTheError) {
    files.addFile("RO.TXT", "former");
    files.setReadOnly("RO.TXT");
    window->Memo1->SetText("new");

    window->Edit1->SetText("");
    click(window->save);
    window->Edit1->SetText(files.dos("RO.TXT"));
    click(window->save);

    EXPECT_EQ(shown(), (std::vector{cp932(u"ファイル  を作成できません。"),
                                    createBox(files.dos("RO.TXT"))}));
    EXPECT_TRUE(onlyFailuresShown());
    EXPECT_EQ(files.read("RO.TXT"), "former");
}

TEST_F(EditorPanesTest, SaveToANameEndingInABackslashWritesNothing) {
    files.addFile("F.TXT", "former");
    window->Memo1->SetText("new");
    // The same file by its full path and by a name relative to the current directory.
    for (const std::string& field : {files.dos("F.TXT") + "\\", std::string("F.TXT\\")}) {
        SCOPED_TRACE(field);
        // The relative field is resolved against the current directory, so the root has to be
        // current before the click.
        files.setCurrent();
        recorder.Clear();
        window->Edit1->SetText(field);

        click(window->save);

        EXPECT_EQ(shown(), std::vector{createBox(field)});
        EXPECT_TRUE(onlyFailuresShown());
        EXPECT_EQ(files.read("F.TXT"), "former");
        // No second file may appear either, such as one created under a changed name.
        EXPECT_EQ(files.names(), std::vector<std::string>{"F.TXT"});
    }
}

// Beside a case twin, the name shown (the DOS name, or the other twin's alias) is the file
// read and saved, and the backup stands beside it.
TEST_F(EditorPanesTest, CaseTwinsReadAndSaveTheFileOfTheNameShown) {
    files.addFile("A.TXT", "upper");
    files.addFile("a.txt", "lower");
    struct Row {
        const char* name;
        std::string field;
        std::string file; // the host file read and then saved
        std::string read;
    };
    // The first two rows reach the same file: the plain DOS path of "a.txt" means A.TXT while both
    // exist, and only the alias leads to the lower-case twin.
    const Row rows[] = {
        {"the DOS name", files.dos("A.TXT"), "A.TXT", "upper"},
        {"the other twin's host spelling means the DOS name", files.dos("a.txt"), "A.TXT", "upper"},
        {"the other twin by its alias", files.dos(DosServices::alias(platform::HostPath("a.txt"))),
         "a.txt", "lower"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both twins are written anew because the row before saved over one of them.
        files.addFile("A.TXT", "upper");
        files.addFile("a.txt", "lower");
        window->Edit1->SetText(row.field);
        click(window->read);
        EXPECT_EQ(window->Memo1->Text(), row.read);
        window->Memo1->SetText("saved");
        click(window->save);
        EXPECT_EQ(files.read(row.file), "saved");
        // The twin that was not named must keep the text it got at the start of the row.
        EXPECT_EQ(files.read(row.file == "A.TXT" ? "a.txt" : "A.TXT"),
                  row.file == "A.TXT" ? "lower" : "upper");
        // Removes the backup this row's read left, so that the next row starts from the two twins
        // alone.
        for (const auto& name : files.names())
            if (name.ends_with(".BAK"))
                files.remove(name);
    }
}

// Below a parent that may be entered but not read, read and save work by the path the file
// list gives and by the expanded one in upper case.
TEST_F(EditorPanesTest, ReadAndSaveWorkBelowAFolderThatCannotBeListed) {
    // The reason is tested by its first character: an empty string lets the test run, and any
    // other text skips it with that text as the message.
    if (*EnterableFolder::whyMeaningless())
        GTEST_SKIP() << EnterableFolder::whyMeaningless();
    files.addFile("P/child/memo.txt", "text");
    // The child folder and its file are made first, while the parent is still an ordinary folder.
    EnterableFolder parent(files.path("P"));
    const std::string path = files.dos("P") + "\\child\\memo.txt";
    files.setCurrent(); // and back to where it was at the end
    // This goes to the file services directly and leaves the former directory that setCurrent
    // stored untouched, so the destructor still returns to the right place.
    ASSERT_TRUE(platform::fileServicesSeam.get().setCurrentDirectory(files.dos("P") + "\\child"));

    window->Edit1->SetText(path);
    click(window->read);
    EXPECT_EQ(window->Memo1->Text(), "text");
    EXPECT_EQ(files.read("P/child/memo.BAK"), "text");
    window->Memo1->SetText("saved");
    // The upper-case path must find the existing lower-case file: the text is then checked under
    // the host name memo.txt.
    window->Edit1->SetText(platform::CodePage932::toUpper(path));
    click(window->save);
    EXPECT_EQ(files.read("P/child/memo.txt"), "saved");
    // One notice for both clicks: the read shows none, the save shows its own.
    EXPECT_EQ(shown(), std::vector{Saved});
}

TEST_F(EditorPanesTest, ReadThenSaveWithoutEditsGivesTheFileBackByteForByte) {
    std::string bytes = "\x93\xFA\x96\x7B\x8C\xEA\r\n";
    // Zero is left out, and so are CR and LF, because a lone one would be turned into CR LF and
    // the bytes could not come back unchanged. That leaves 253 single values, among them ones that
    // are no complete character by themselves.
    for (int value = 1; value < 256; ++value)
        if (value != '\r' && value != '\n')
            bytes += static_cast<char>(value);
    bytes += "\r\n";
    files.addFile("ALL.TXT", bytes);
    window->Edit4->SetText(files.dos("ALL.TXT"));

    click(window->read2);
    // Without this the last check would pass even if the save wrote nothing, since the file would
    // still hold its bytes from before.
    files.addFile("ALL.TXT", "overwritten elsewhere");
    click(window->save2);

    EXPECT_EQ(files.read("ALL.BAK"), bytes);
    EXPECT_EQ(files.read("ALL.TXT"), bytes);
    EXPECT_EQ(shown(), std::vector{Saved});
}

// A full disk: a child process that may write files of 16 bytes at most clicks save; it reports
// through its exit code what it was shown.
TEST_F(EditorPanesTest, SaveOnAFullDiskKeepsTheFormerContentAndShowsNoSuccess) {
    files.addFile("FULL.TXT", "former content");
    window->Edit1->SetText(files.dos("FULL.TXT"));
    window->Memo1->SetText(std::string(4096, 'n'));
    // Worked out before the fork, so that the child only has to click and compare.
    const std::string expected = inBox(writeError(files.dos("FULL.TXT")));

    // The size limit cannot be raised again by an ordinary process, so it is set in a child and
    // the parent stays able to write.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // By default this signal ends a process that writes past the limit. Ignored, it lets the
        // write fail with an error, which the save can then report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        window->save->click();
        const bool right = shown() == std::vector{expected} && onlyFailuresShown();
        // Leaves at once, without destructors, teardown or the remaining tests, so that only the
        // parent finishes the test and looks after the temporary tree.
        _exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a child that ended by itself from one killed by a signal, whose exit status would mean
    // nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write error alone is shown";
    EXPECT_EQ(files.read("FULL.TXT"), "former content");
    // The parent checks the folder after the child is gone: a partly written helper file left
    // behind would appear here.
    EXPECT_EQ(files.names(), std::vector<std::string>{"FULL.TXT"});
}

// The memo's border and the square between its scroll bars belong to the memo, not to the pane
// behind it: a click there shows neither the frame's signature nor the memo's notice.
TEST_F(EditorPanesTest, ClickOnAMemosBorderOrScrollBarCornerShowsNothing) {
    for (const short mode : {0, 1}) {
        for (TMemo* memo : {window->Memo1, window->Memo2}) {
            // The first point lies in the lower right corner, where the scroll bars meet, and the
            // second on the left edge at half height.
            for (const QPoint at :
                 {QPoint(memo->width() - 3, memo->height() - 3), QPoint(0, memo->height() / 2)}) {
                SCOPED_TRACE(memo->objectName().toStdString() + " at " + std::to_string(at.x()) +
                             "," + std::to_string(at.y()) + " help mode " + std::to_string(mode));
                MainWindowState::HelpMode = mode;
                recorder.Clear();

                // The click goes to the memo itself and not to its viewport. Qt passes a mouse
                // event that a widget ignores on to its parent, which is how the pane behind could
                // come to answer it.
                QTest::mouseClick(memo, Qt::LeftButton, {}, at);

                EXPECT_TRUE(shown().empty());
            }
        }
    }
    MainWindowState::HelpMode = 0;
}

// Each clipboard button acts on its own memo only. Both memos hold "abc" CR LF "def" with
// "c" CR LF "d" selected; the clipboard holds "old".
struct ClipboardButtonRow {
    const char* name;
    // Pointers to members, because the rows are built before any window exists; the test applies
    // them to its own window.
    TBitBtn* TForm1::*button;
    TMemo* TForm1::*memo;
    std::string memoAfter;
    std::string clipboardAfter;
};

void PrintTo(const ClipboardButtonRow& row, std::ostream* out) {
    *out << row.name;
}

class EditorClipboardTest : public EditorPanesTest,
                            public testing::WithParamInterface<ClipboardButtonRow> {};

// Both memos start with the same text and selection, so a button wired to the wrong memo changes
// `other` or leaves its own memo as it was.
TEST_P(EditorClipboardTest, ActsOnItsOwnMemoThroughTheSystemClipboard) {
    for (TMemo* memo : {window->Memo1, window->Memo2}) {
        memo->SetText("abc\r\ndef");
        select(*memo, 2, 5);
    }
    QGuiApplication::clipboard()->setText("old");
    TMemo* other = GetParam().memo == &TForm1::Memo1 ? window->Memo2 : window->Memo1;

    click(window.get()->*GetParam().button);

    EXPECT_EQ((window.get()->*GetParam().memo)->Text(), GetParam().memoAfter);
    EXPECT_EQ(other->Text(), "abc\r\ndef");
    EXPECT_EQ(clipboardText(), GetParam().clipboardAfter);
    EXPECT_TRUE(shown().empty());
}

// The selection "c", break, "d" reaches the clipboard with a single LF, although the memo gives
// its breaks as CR LF. Cutting it leaves "ab" and "ef"; pasting puts "old" between them, which
// gives "aboldef". Clear empties the whole memo, not just the selection, and leaves the clipboard
// alone.
INSTANTIATE_TEST_SUITE_P(
    Buttons, EditorClipboardTest,
    testing::Values(ClipboardButtonRow{"cut", &TForm1::cut, &TForm1::Memo1, "abef", "c\nd"},
                    ClipboardButtonRow{"cut2", &TForm1::cut2, &TForm1::Memo2, "abef", "c\nd"},
                    ClipboardButtonRow{"copy", &TForm1::copy, &TForm1::Memo1, "abc\r\ndef", "c\nd"},
                    ClipboardButtonRow{"copy2", &TForm1::copy2, &TForm1::Memo2, "abc\r\ndef",
                                       "c\nd"},
                    ClipboardButtonRow{"paste", &TForm1::paste, &TForm1::Memo1, "aboldef", "old"},
                    ClipboardButtonRow{"paste2", &TForm1::paste2, &TForm1::Memo2, "aboldef", "old"},
                    ClipboardButtonRow{"clear", &TForm1::clear, &TForm1::Memo1, "", "old"},
                    ClipboardButtonRow{"clear2", &TForm1::clear2, &TForm1::Memo2, "", "old"}),
    [](const testing::TestParamInfo<ClipboardButtonRow>& info) { return info.param.name; });

TEST_F(EditorPanesTest, CutAndCopyWithoutASelectionAndPasteWithoutTextChangeNothing) {
    window->Memo1->SetText("abc");
    // Equal ends only place the caret, so nothing is selected.
    select(*window->Memo1, 1, 1);
    QGuiApplication::clipboard()->setText("old");
    click(window->cut);
    click(window->copy);
    EXPECT_EQ(clipboardText(), "old");
    EXPECT_EQ(window->Memo1->Text(), "abc");

    // The clipboard takes ownership of the object in setMimeData, so the test must not delete it.
    auto* picture = new QMimeData;
    picture->setData("image/png", QByteArray("\x89PNG"));
    QGuiApplication::clipboard()->setMimeData(picture);
    click(window->paste);
    EXPECT_EQ(window->Memo1->Text(), "abc");
}

TEST_F(EditorPanesTest, EdonShowsTheSecondEditorAndAgainChangesNothingEdon2HidesIt) {
    // SetUp has shown the second editor, so it is hidden first to give the button something to do.
    window->editor2->SetVisible(false);
    window->Edit4->SetText("C:\\X.TXT");
    window->Memo2->SetText("typed\r\ntext");
    // "typed" and its break take positions 0 to 5, so 8 lies two letters into "text".
    select(*window->Memo2, 1, 8);

    click(window->edon);
    EXPECT_TRUE(window->editor2->isVisible());
    click(window->edon);
    EXPECT_TRUE(window->editor2->isVisible());
    click(window->edon2);
    EXPECT_FALSE(window->editor2->isVisible());
    // Shown again before the checks, so that they cover text and selection after hiding and
    // showing alike.
    window->editor2->SetVisible(true);

    EXPECT_EQ(window->Memo2->Text(), "typed\r\ntext");
    EXPECT_EQ(window->Memo2->textCursor().anchor(), 1);
    EXPECT_EQ(window->Memo2->textCursor().position(), 8);
    EXPECT_EQ(window->Edit4->Text(), "C:\\X.TXT");
    EXPECT_TRUE(shown().empty());
}

// In help mode each of the fourteen buttons only shows its notice: memos, files, the clipboard
// and the second editor's visibility stay as they were.
TEST_F(EditorPanesTest, InHelpModeNoButtonTouchesMemoFileClipboardOrEditorTwo) {
    // The notices are compared exactly, with their uneven spacing and spelling, so these texts
    // must not be tidied up.
    const std::vector<std::pair<TBitBtn*, std::u16string>> buttons{
        {window->read, u"リンクは　loadfromfile(filename) "},
        {window->save, u"リンクは  memo1.lines.savetofile(filename)"},
        {window->cut, u"リンクは　memo1.CutToClipboard"},
        {window->copy, u"リンクは　memo1.CopyToClipboard"},
        {window->paste, u"リンクは　memo1.PasteFromClipboard"},
        {window->clear, u"リンクは　memo1.clear"},
        {window->edon, u"もうひとつのエディターが開きます"},
        {window->read2, u"リンクは　loadfromfile(filename) "},
        {window->save2, u"リンクは  memo2lines.savetofile(filename)"},
        {window->cut2, u"リンクは　memo2.cuttoClipboard"},
        {window->copy2, u"リンクは　memo2.CopyToClipboard"},
        {window->paste2, u"リンクは　memo2.PasteFromClipboard"},
        {window->clear2, u"リンクは　memo2.clear"},
        {window->edon2, u"このエディターが閉じます"},
    };
    files.addFile("A.TXT", "file a\n");
    files.addFile("B.TXT", "file b\n");
    window->Edit1->SetText(files.dos("A.TXT"));
    window->Edit4->SetText(files.dos("B.TXT"));
    for (TMemo* memo : {window->Memo1, window->Memo2}) {
        memo->SetText("abc\r\ndef");
        select(*memo, 2, 5);
    }
    MainWindowState::HelpMode = 1;

    for (const bool editor2Shown : {true, false}) {
        for (const auto& [button, notice] : buttons) {
            SCOPED_TRACE(button->objectName().toStdString());
            // Set again for each button, so that a copy or cut is noticed whichever button did it.
            QGuiApplication::clipboard()->setText("old");
            recorder.Clear();
            // The second editor's buttons can only be clicked while it is shown; the first
            // editor's are tried with it hidden as well.
            const bool ownPane = button->parentWidget() == window->editor2;
            window->editor2->SetVisible(editor2Shown || ownPane);
            // Taken for each button because the expected state differs: edon must not show a
            // hidden editor, and edon2 must not hide a shown one.
            const bool visibleBefore = window->editor2->isVisible();

            click(button);

            EXPECT_EQ(shown(), std::vector{cp932(notice)});
            EXPECT_EQ(window->editor2->isVisible(), visibleBefore);
            EXPECT_EQ(clipboardText(), "old");
            for (TMemo* memo : {window->Memo1, window->Memo2}) {
                EXPECT_EQ(memo->Text(), "abc\r\ndef");
                EXPECT_EQ(memo->textCursor().anchor(), 2);
                EXPECT_EQ(memo->textCursor().position(), 5);
            }
            // Also rules out a backup: a read that went through would add A.BAK or B.BAK.
            EXPECT_EQ(files.names(), (std::vector<std::string>{"A.TXT", "B.TXT"}));
            EXPECT_EQ(files.read("A.TXT"), "file a\n");
            EXPECT_EQ(files.read("B.TXT"), "file b\n");
        }
    }
    // The checks in the loops do not leave the function when they fail, so the static mode is
    // reset after a failed comparison too.
    MainWindowState::HelpMode = 0;
}

} // namespace
