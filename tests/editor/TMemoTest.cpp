// The memo as the editors use it: its bytes, its reads from files, and the system clipboard.
#include "editor/TMemo.h"
#include "core/Exception.h"
#include "editor/EditorFiles.h"
#include "editor/Failure.h"
#include "support/ManualClock.h"
#include "toolkit/QtText.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace std::string_literals;

namespace {

// Selects from..to (byte offsets are not character offsets: these are widget positions).
void select(TMemo& memo, int from, int to) {
    // The first move sets anchor and caret together, the second moves the caret alone, so the
    // anchor stays at from. A line break counts as one position although it is two bytes: in
    // "abc\r\ndef" the range 2 to 5 covers "c", the break and "d".
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
}

QClipboard& clipboard() {
    return *QGuiApplication::clipboard();
}

// Gives the clipboard's text in the memo's code page, so that rows can compare bytes. Line breaks
// stay as the clipboard has them, and a character the code page cannot hold comes out as "?".
platform::Text clipboardBytes() {
    const QString text = clipboard().text();
    // The view points into the local string, which must outlive the call. The size is passed
    // along, so a zero character does not end the text early.
    return platform::CodePage932::encode(
        {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())});
}

TEST(TMemoText, HoldsEveryByteButZeroWithCrLfBreaks) {
    std::string bytes = "\x93\xFA\x96\x7B\r\n";
    // The run starts at 1 because zero is the one value left out, and CR and LF are skipped
    // because they occur here only as whole breaks around the run. Ascending order also puts lead
    // bytes before possible second bytes, such as 0x81 before 0x82, so pairs are covered as well
    // as single bytes.
    for (int value = 1; value < 256; ++value)
        if (value != '\r' && value != '\n')
            bytes += static_cast<char>(value);
    bytes += "\r\n\r\nlast";
    TMemo memo;
    memo.SetText(bytes);
    EXPECT_EQ(memo.Text(), bytes);
    // Four blocks: the Japanese line, the run of byte values, the empty line between the two
    // breaks, and "last". One more would mean that some byte of the run was taken for a break.
    EXPECT_EQ(memo.document()->blockCount(), 4);
}

TEST(TMemoLines, ReadReplacesTheTextOrLeavesAnEqualTextUntouched) {
    EditorFiles files;
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "line " + std::to_string(i) + "\n";
    // The file has bare LF breaks while the memo gives CR LF back. The second load below must
    // therefore find the text equal although the file's bytes differ from the memo's.
    files.addFile("A.TXT", lines);
    TMemo memo;
    // Small enough that 200 lines reach far beyond the view, so the scroll bar can take the value
    // 40 set below.
    memo.resize(200, 100);
    memo.SetText("former");

    memo.Lines.LoadFromFile(files.dos("A.TXT"));
    std::string expected;
    for (int i = 0; i < 200; ++i)
        expected += "line " + std::to_string(i) + "\r\n";
    ASSERT_EQ(memo.Text(), expected);

    select(memo, 12, 30);
    memo.verticalScrollBar()->setValue(40);
    // Nothing has changed since the first load. Setting the text again would reset the caret and
    // the scroll position, so their survival shows that the memo was left alone.
    memo.Lines.LoadFromFile(files.dos("A.TXT"));
    EXPECT_EQ(memo.textCursor().anchor(), 12);
    EXPECT_EQ(memo.textCursor().position(), 30);
    EXPECT_EQ(memo.verticalScrollBar()->value(), 40);

    // A file that did change must still replace the text, or the shortcut for equal text would
    // show stale contents.
    files.addFile("A.TXT", "changed\n");
    memo.Lines.LoadFromFile(files.dos("A.TXT"));
    EXPECT_EQ(memo.Text(), "changed\r\n");
}

TEST(TMemoLines, FailedReadLeavesTextAndSelection) {
    EditorFiles files;
    // A single line of 32759 bytes is a length the read turns down with tooLongFailure.
    files.addFile("BIG.TXT", std::string(32759, 'b'));
    TMemo memo;
    memo.SetText("kept\r\ntext");
    select(memo, 1, 7);

    // Both failures run against the same memo, one from a file that is too long and one from a
    // file that was not added. The text and the selection are checked once after both, so neither
    // read may have touched them.
    EXPECT_EQ(failureOf([&] { memo.Lines.LoadFromFile(files.dos("BIG.TXT")); }), tooLongFailure());
    EXPECT_EQ(failureOf([&] { memo.Lines.LoadFromFile(files.dos("NONE.TXT")); }),
              openFailure(files.dos("NONE.TXT")));
    EXPECT_EQ(memo.Text(), "kept\r\ntext");
    EXPECT_EQ(memo.textCursor().anchor(), 1);
    EXPECT_EQ(memo.textCursor().position(), 7);
}

TEST(TMemoLines, SaveWritesTheMemosBytes) {
    EditorFiles files;
    TMemo memo;
    memo.SetText("Memo2\r\n");
    memo.Lines.SaveToFile(files.dos("M2.TXT"));
    EXPECT_EQ(files.read("M2.TXT"), "Memo2\r\n");

    // The file already holds "Memo2" from the first save. Saving an empty memo must cut it to no
    // bytes, not leave the former contents standing.
    memo.Clear();
    memo.Lines.SaveToFile(files.dos("M2.TXT"));
    EXPECT_EQ(files.read("M2.TXT"), "");
}

// Each row starts from the memo text "abc" CR LF "def", a selection and a clipboard, runs one
// operation and shows the memo and the clipboard afterwards.
struct ClipboardRow {
    // Also becomes the test's name through the generator at the end of the suite, so it must be
    // unique and made of letters and digits.
    const char* name;
    int selectFrom, selectTo; // widget positions; equal for a bare caret
    // Runs after the memo has its text and before the selection is made.
    std::function<void()> prepareClipboard;
    std::function<void(TMemo&)> operation;
    std::string memo;
    std::string clipboard; // code page 932 bytes of the clipboard's text afterwards
};

// GoogleTest finds this overload by argument type and prints the row's name in messages; without
// it a row would appear as a dump of its bytes.
void PrintTo(const ClipboardRow& row, std::ostream* out) {
    *out << row.name;
}

class TMemoClipboardTest : public testing::TestWithParam<ClipboardRow> {};

TEST_P(TMemoClipboardTest, ChangesMemoAndClipboardAsTheUserSees) {
    TMemo memo;
    memo.SetText("abc\r\ndef");
    // The clipboard belongs to the whole application and outlives a test, so each row sets it up
    // itself and does not depend on what the row before left there.
    GetParam().prepareClipboard();
    select(memo, GetParam().selectFrom, GetParam().selectTo);

    GetParam().operation(memo);

    EXPECT_EQ(memo.Text(), GetParam().memo);
    EXPECT_EQ(clipboardBytes(), GetParam().clipboard);
}

void holds(const QString& text) {
    clipboard().setText(text);
}

// Fills the clipboard with data of a type that is not text, so a paste has nothing to insert and
// clipboardBytes() gives an empty string.
void holdsNoText() {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("application/octet-stream"), QByteArray("bytes"));
    // The clipboard takes ownership of the data, so it must be on the heap and must not be deleted
    // here.
    clipboard().setMimeData(data);
}

// As another program may offer it; a read of the memo's file would end at the zero byte.
void holdsAZeroByte() {
    // The length is given because the zero character would otherwise end the string after "x".
    holds(QString::fromUtf16(u"x\0y", 3));
}

// The clipboard has LF where the memo has CR LF, so copying 2 to 5 gives "c\nd". With no
// selection, copy and cut leave "old" in place. A paste over 1 to 5 replaces "bc", the break and
// "d", giving "aXYef". Each of CR LF, LF and CR pastes as one CR LF. A character beyond the code
// page becomes one "?", even the emoji that takes two UTF-16 units, and so does a zero. Clear
// empties the whole memo whatever is selected.
INSTANTIATE_TEST_SUITE_P(
    Operations, TMemoClipboardTest,
    testing::Values(ClipboardRow{"CopySelection", 2, 5, [] { holds("old"); },
                                 [](TMemo& m) { m.CopyToClipboard(); }, "abc\r\ndef", "c\nd"},
                    ClipboardRow{"CopyWithoutSelection", 2, 2, [] { holds("old"); },
                                 [](TMemo& m) { m.CopyToClipboard(); }, "abc\r\ndef", "old"},
                    ClipboardRow{"CutSelection", 2, 5, [] { holds("old"); },
                                 [](TMemo& m) { m.CutToClipboard(); }, "abef", "c\nd"},
                    ClipboardRow{"CutWithoutSelection", 2, 2, [] { holds("old"); },
                                 [](TMemo& m) { m.CutToClipboard(); }, "abc\r\ndef", "old"},
                    ClipboardRow{"PasteOverSelection", 1, 5, [] { holds("XY"); },
                                 [](TMemo& m) { m.PasteFromClipboard(); }, "aXYef", "XY"},
                    ClipboardRow{"PasteAtCaret", 3, 3, [] { holds("XY"); },
                                 [](TMemo& m) { m.PasteFromClipboard(); }, "abcXY\r\ndef", "XY"},
                    ClipboardRow{"PasteWithoutText", 1, 6, [] { holdsNoText(); },
                                 [](TMemo& m) { m.PasteFromClipboard(); }, "abc\r\ndef", ""},
                    ClipboardRow{"PasteLineBreaksOfEveryKind", 0, 0, [] { holds("x\r\ny\nz\rw"); },
                                 [](TMemo& m) { m.PasteFromClipboard(); },
                                 "x\r\ny\r\nz\r\nwabc\r\ndef", "x\r\ny\nz\rw"},
                    ClipboardRow{"PasteJapanese", 0, 0, [] { holds(QString::fromUtf8("日本")); },
                                 [](TMemo& m) { m.PasteFromClipboard(); },
                                 "\x93\xFA\x96\x7B"
                                 "abc\r\ndef",
                                 "\x93\xFA\x96\x7B"},
                    ClipboardRow{"PasteWhatCodePageCannotHold", 0, 0,
                                 [] { holds(QString::fromUtf8("\xC3\xA9|\xF0\x9F\x98\x80|")); },
                                 [](TMemo& m) { m.PasteFromClipboard(); }, "?|?|abc\r\ndef",
                                 "?|?|"},
                    ClipboardRow{"PasteZeroByte", 0, 0, [] { holdsAZeroByte(); },
                                 [](TMemo& m) { m.PasteFromClipboard(); }, "x?yabc\r\ndef",
                                 "x\0y"s},
                    ClipboardRow{"ClearWithPartSelected", 1, 2, [] { holds("old"); },
                                 [](TMemo& m) { m.Clear(); }, "", "old"}),
    [](const testing::TestParamInfo<ClipboardRow>& info) { return info.param.name; });

// 0x81 comes last on purpose: it is a lead byte with nothing after it, and followed by another
// byte it could be read as half of a pair. The copy must put something on the clipboard for each
// of the four bytes that the paste can turn back into the same byte.
TEST(TMemoClipboard, BytesWithoutACharacterPassBetweenMemosUnchanged) {
    TMemo from;
    TMemo to;
    from.SetText("\xA0\x80\xFD\x81");
    from.selectAll();
    from.CopyToClipboard();
    to.PasteFromClipboard();
    EXPECT_EQ(to.Text(), "\xA0\x80\xFD\x81");
}

// A clipboard owner that offers a text and hands over nothing for its first requests, as a
// program busy with another requestor or a stalled transfer of a large text does.
class ReluctantOwner : public QMimeData {
public:
    ReluctantOwner(QString text, int emptyAnswers) : text_(std::move(text)), empty_(emptyAnswers) {}
    // The text is announced from the start, even while retrieveData still gives nothing. That sets
    // this owner apart from holdsNoText, where a paste has no text to wait for.
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
    // The format and type asked for are ignored, and every call uses up one empty answer. The
    // count is therefore one of data requests, not of pastes: a single attempt to read the text
    // may take more than one.
    QVariant retrieveData(const QString&, QMetaType) const override {
        if (empty_ > 0) {
            --empty_;
            return QVariant();
        }
        return text_;
    }

private:
    QString text_;
    // Mutable because retrieveData is const in QMimeData but has to count down.
    mutable int empty_;
};

struct ReluctantRow {
    const char* name;
    // Requests answered with nothing before the text is handed over.
    int emptyAnswers;
    // The memo starts as "x" with the caret in front, so a successful paste puts the text before
    // it.
    std::string memo;
    std::string message; // of the error raised, empty for none
    std::size_t waits;   // the memo took before asking again
};

TEST(TMemoClipboard, ATextOfferedButNotHandedOverIsAskedForAgainOrReported) {
    // Two empty answers are made up for without a wait, and five cost one wait. A thousand outlast
    // every attempt: after three waits the paste raises the error and the memo keeps its "x".
    const std::vector<ReluctantRow> rows{
        {"HandedOverAtOnce", 0,
         "ab\r\ncd"
         "x",
         "", 0},
        {"HandedOverWhenAskedAgain", 2,
         "ab\r\ncd"
         "x",
         "", 0},
        {"HandedOverAfterAWait", 5,
         "ab\r\ncd"
         "x",
         "", 1},
        {"NeverHandedOver", 1000, "x", "クリップボードのテキストを受け取れません", 3},
    };
    for (const ReluctantRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The memo is not handed this clock, so it must exist before the paste to collect the
        // memo's waits. A new one for each row keeps the waits of one row out of the next.
        const ManualClock clock;
        TMemo memo;
        memo.SetText("x");
        // Each row needs an owner of its own, since the countdown is used up by asking. The
        // clipboard takes ownership of it.
        clipboard().setMimeData(new ReluctantOwner(QStringLiteral("ab\ncd"), row.emptyAnswers));
        std::string message;
        try {
            memo.PasteFromClipboard();
        } catch (const Exception& error) {
            message = error.Message();
        }
        EXPECT_EQ(memo.Text(), row.memo);
        // The row's message is UTF-8 from the source, the error's is in code page 932, so the
        // expected one is converted first. When nothing is raised both sides are empty.
        EXPECT_EQ(message, platform::CodePage932::encode(
                               QString::fromStdString(row.message).toStdU16String()));
        EXPECT_EQ(clock.sleeps().size(), row.waits);
    }
}

TEST(TMemoTyping, KeysCodePageCannotHoldBecomeQuestionMarks) {
    TMemo memo;
    for (const QString& text :
         {QStringLiteral("a"), QString::fromUtf8("\xC3\xA9"), QString::fromUtf8("\xE3\x81\x82")}) {
        // The key code says nothing, so what is typed comes from the event's text alone. "é" is
        // not in the code page and turns into "?", while "あ" is and is stored as 0x82 0xA0.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&memo, &key);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&memo, &enter);
    EXPECT_EQ(memo.Text(), "a?\x82\xA0\r\n");
}

// Shift+Enter starts a new line like Enter: a soft break inside the line would reach the
// clipboard as a character code page 932 cannot hold, and come back from a paste as "?".
TEST(TMemoTyping, ShiftEnterStartsAnOrdinaryLineThatCopiesAndPastesBack) {
    TMemo memo;
    QTest::keyClicks(&memo, "ab");
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&memo, "cd");
    // The Enter key of the number pad is a separate key code with its own modifier, so it is tried
    // as well as Return.
    QTest::keyClick(&memo, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    QTest::keyClicks(&memo, "ef");
    EXPECT_EQ(memo.Text(), "ab\r\ncd\r\nef");
    // Three blocks show that both keys made real lines; a soft break would have kept everything in
    // a single block.
    EXPECT_EQ(memo.document()->blockCount(), 3);

    memo.selectAll();
    memo.CopyToClipboard();
    EXPECT_EQ(clipboardBytes(), "ab\ncd\nef");
    TMemo other;
    other.PasteFromClipboard();
    EXPECT_EQ(other.Text(), "ab\r\ncd\r\nef");
}

// The memo's own keys and menu put the selection on the clipboard as the buttons do: plain text
// alone, so another program pastes the words and not the memo's font and colours.
TEST(TMemoClipboard, KeysPutPlainTextAloneOnTheClipboard) {
    for (const auto& [name, key, memoAfter] :
         {std::tuple{"Ctrl+C", Qt::Key_C, "abc\r\ndef"}, std::tuple{"Ctrl+X", Qt::Key_X, "abef"}}) {
        SCOPED_TRACE(name);
        TMemo memo;
        memo.SetText("abc\r\ndef");
        select(memo, 2, 5);
        // A known text beforehand, so that a key that copies nothing fails the check below and
        // does not pass on the previous round's clipboard.
        holds("old");

        QTest::keyClick(&memo, key, Qt::ControlModifier);

        EXPECT_EQ(memo.Text(), memoAfter);
        // The whole list of formats is compared, so an additional rich text entry beside the plain
        // one fails the test.
        EXPECT_EQ(clipboard().mimeData()->formats().join(QChar(' ')).toStdString(), "text/plain");
        EXPECT_EQ(clipboardBytes(), "c\nd");
    }
}

// A click is a left press and release inside the text; a drag that ends outside the memo, or
// another button, is none (in help mode a click shows the memo's notice).
TEST(TMemoClick, OnlyALeftPressAndReleaseInsideTheTextIsAClick) {
    // The release points are relative to the memo's text area, and the memo is made 200 by 100: x
    // = 400 lies beyond the right edge and y = -20 above the top.
    struct Row {
        const char* name;
        Qt::MouseButton button;
        QPoint release;
        int clicks;
    };
    for (const Row& row : {Row{"LeftInside", Qt::LeftButton, {40, 10}, 1},
                           Row{"DraggedOutRight", Qt::LeftButton, {400, 10}, 0},
                           Row{"DraggedOutAbove", Qt::LeftButton, {40, -20}, 0},
                           Row{"RightButton", Qt::RightButton, {40, 10}, 0}}) {
        SCOPED_TRACE(row.name);
        TMemo memo;
        memo.SetText("abcdef\r\nghi");
        memo.resize(200, 100);
        memo.show();
        int clicks = 0;
        QObject::connect(&memo, &TMemo::Click, [&clicks] { ++clicks; });

        // The press is at the same place inside the text in every row, so only the button and the
        // release point decide. In the first row the mouse moves from (5, 5) to (40, 10) and it is
        // still a click.
        QTest::mousePress(memo.viewport(), row.button, {}, QPoint(5, 5));
        QTest::mouseRelease(memo.viewport(), row.button, {}, row.release);

        EXPECT_EQ(clicks, row.clicks);
    }
}

} // namespace

// What the codec reads as one character is one character for the user of the memo: one caret
// step, one Backspace or Delete, one unit of a selection; and a save writes what the memo shows.
namespace characters {

void press(TMemo& memo, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&memo, key, modifiers);
}

// The caret to the start, then right by the given number of steps.
void caretAfter(TMemo& memo, int steps) {
    // The steps are made with the keys and not by setting a position, since a character may take
    // more than one unit of the widget's text. For 0x41 0xFA 0x4A 0x43 two steps put the caret at
    // position 3, behind "Ⅰ" and the selector that follows it.
    press(memo, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < steps; ++i)
        press(memo, Qt::Key_Right);
}

struct Row {
    const char* name;
    std::string text; // the memo's bytes at first
    std::function<void(TMemo&)> edit;
    std::string saved;   // the bytes a save writes afterwards
    // Left out, it is a null string, which the test reads as "old". An empty string that is not
    // null would instead demand an empty clipboard.
    QString clipboard{}; // the clipboard's text afterwards; "old" when untouched
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class TMemoCharacterTest : public testing::TestWithParam<Row> {};

TEST_P(TMemoCharacterTest, EditsWholeCharactersAndSavesWhatItShows) {
    EditorFiles files;
    // The text comes in through a file and goes out to another one, so a row covers the read, the
    // edit and the save, and OUT.TXT cannot hold bytes left over from the input.
    files.addFile("IN.TXT", GetParam().text);
    TMemo memo;
    memo.Lines.LoadFromFile(files.dos("IN.TXT"));
    // Set before the edit, so that rows which do not cut can show that the clipboard was left
    // alone. A row that pastes a text of its own overwrites it.
    holds("old");

    GetParam().edit(memo);

    memo.Lines.SaveToFile(files.dos("OUT.TXT"));
    EXPECT_EQ(files.read("OUT.TXT"), GetParam().saved);
    EXPECT_EQ(clipboard().text(),
              GetParam().clipboard.isNull() ? QStringLiteral("old") : GetParam().clipboard);
}

const auto untouched = [](TMemo&) {};
// In the rows that use this the second character is the one under test, between "A" and "C". If
// Backspace took only part of it, the saved bytes would not be "AC".
const auto backspaceAfterSecond = [](TMemo& m) {
    caretAfter(m, 2);
    press(m, Qt::Key_Backspace);
};
// The same removal from the other side: the caret stands before the second character and Delete
// has to take all of it.
const auto deleteAfterFirst = [](TMemo& m) {
    caretAfter(m, 1);
    press(m, Qt::Key_Delete);
};
const auto cutSecond = [](TMemo& m) {
    caretAfter(m, 1);
    press(m, Qt::Key_Right, Qt::ShiftModifier);
    m.CutToClipboard();
};
// The paste shows what the clipboard carries. The bytes 0xFA 0x4A come back as 0x87 0x54, since
// only the character travels, while the pair 0x85 0x82 comes back unchanged, since it travels as a
// private code point that holds its bytes.
const auto cutSecondAndPasteItBack = [](TMemo& m) {
    cutSecond(m);
    m.PasteFromClipboard();
};
// Selects from right to left, so that a step back over the character is tried too. Typing then
// replaces the selection, and "AxC" shows that nothing of the character was left behind.
const auto selectBackOverSecondAndType = [](TMemo& m) {
    caretAfter(m, 2);
    press(m, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(&m, "x");
};
const auto typeAtTheEnd = [](TMemo& m) {
    m.moveCursor(QTextCursor::End);
    QTest::keyClicks(&m, "x");
};

// "Ⅰ" is 0x87 0x54; 0xFA 0x4A is its other form. 0x85 0x82 is a pair that is no character.
INSTANTIATE_TEST_SUITE_P(
    Characters, TMemoCharacterTest,
    testing::Values(Row{"OtherFormSavedAsItsBytesWhenUntouched",
                        "A\xFA\x4A"
                        "C",
                        untouched,
                        "A\xFA\x4A"
                        "C"},
                    Row{"OtherFormGoesWithOneBackspace",
                        "A\xFA\x4A"
                        "C",
                        backspaceAfterSecond, "AC"},
                    Row{"OtherFormGoesWithOneDelete",
                        "A\xFA\x4A"
                        "C",
                        deleteAfterFirst, "AC"},
                    Row{"OtherFormIsOneStepOfASelection",
                        "A\xFA\x4A"
                        "C",
                        selectBackOverSecondAndType, "AxC"},
                    Row{"OtherFormReachesTheClipboardAsTheCharacter",
                        "A\xFA\x4A"
                        "C",
                        cutSecond, "AC", QString::fromUtf8("Ⅰ")},
                    Row{"OtherFormPastedBackIsTheCharacter",
                        "A\xFA\x4A"
                        "C",
                        cutSecondAndPasteItBack,
                        "A\x87\x54"
                        "C",
                        QString::fromUtf8("Ⅰ")},
                    Row{"TypingAfterTheOtherFormKeepsIt",
                        "A\xFA\x4A"
                        "C",
                        [](TMemo& m) {
                            // Typing beside the other form must not rewrite it: it keeps 0xFA 0x4A
                            // here, whereas cutting it and pasting it back gives 0x87 0x54.
                            caretAfter(m, 2);
                            QTest::keyClicks(&m, "x");
                        },
                        "A\xFA\x4Ax"
                        "C"},
                    Row{"InvalidPairSavedAsItsBytesWhenUntouched",
                        "A\x85\x82"
                        "C",
                        untouched,
                        "A\x85\x82"
                        "C"},
                    Row{"InvalidPairGoesWithOneBackspace",
                        "A\x85\x82"
                        "C",
                        backspaceAfterSecond, "AC"},
                    Row{"InvalidPairGoesWithOneDelete",
                        "A\x85\x82"
                        "C",
                        deleteAfterFirst, "AC"},
                    Row{"InvalidPairCutAndPastedBackKeepsItsBytes",
                        "A\x85\x82"
                        "C",
                        cutSecondAndPasteItBack,
                        "A\x85\x82"
                        "C",
                        QString::fromUcs4(U"\U000F8582")},
                    Row{"LoneLeadByteAtTheEndSavedWhenUntouched", "A\x81", untouched, "A\x81"},
                    Row{"LoneLeadByteAtTheEndGoesWithOneBackspace", "AB\x81",
                        [](TMemo& m) {
                            // The memo holds the lone byte as U+F0081, which is two UTF-16 units.
                            // One Backspace must remove both, or half a surrogate pair would
                            // remain.
                            m.moveCursor(QTextCursor::End);
                            press(m, Qt::Key_Backspace);
                        },
                        "AB"},
                    Row{"LoneLeadByteAtTheEndGoesWithOneDelete", "AB\x81",
                        [](TMemo& m) {
                            // Two steps pass "A" and "B" and stop before the lone byte.
                            caretAfter(m, 2);
                            press(m, Qt::Key_Delete);
                        },
                        "AB"},
                    Row{"TypingAfterALoneLeadByteWritesItAsQuestionMark", "A\x81", typeAtTheEnd,
                        "A?x"},
                    Row{"LoneLeadByteCutAndPastedBackKeepsItsByte", "A\x81",
                        [](TMemo& m) {
                            // One step back selects just the lone byte. Pasted at the end again it
                            // has nothing after it, so it can stay 0x81 and need not become "?".
                            m.moveCursor(QTextCursor::End);
                            press(m, Qt::Key_Left, Qt::ShiftModifier);
                            m.CutToClipboard();
                            m.PasteFromClipboard();
                        },
                        "A\x81", QString::fromUcs4(U"\U000F0081")},
                    Row{"JoiningALoneLeadByteToTheNextLineWritesItAsQuestionMark",
                        "A\x81\r\n\x4A"
                        "C",
                        [](TMemo& m) {
                            // The caret stands between the lone byte and the line break, and
                            // Delete removes the break. Written as they are, 0x81 and 0x4A would
                            // then be next to each other and read back as one double-byte
                            // character, so the lead byte is given up for "?" and "JC" stays
                            // whole.
                            caretAfter(m, 2);
                            press(m, Qt::Key_Delete);
                        },
                        "A?JC"},
                    Row{"PastingAfterALoneLeadByteWritesItAsQuestionMark", "A\x81",
                        [](TMemo& m) {
                            // Replaces the "old" set by the test. Without the "?", the bytes 0x81
                            // 0x82 0xA0 would be read with 0x81 0x82 as the pair, and the pasted
                            // character would be torn apart.
                            holds(QString::fromUtf8("あ"));
                            m.moveCursor(QTextCursor::End);
                            m.PasteFromClipboard();
                        },
                        "A?\x82\xA0", QString::fromUtf8("あ")},
                    Row{"LoneLeadByteBeforeALineBreakStaysWhenTheLineGrows", "\x81\r\nB",
                        [](TMemo& m) {
                            // The edit is on the second line. The break still follows the lead
                            // byte, so nothing can pair with it and it keeps its value.
                            m.moveCursor(QTextCursor::End);
                            QTest::keyClicks(&m, "x");
                        },
                        "\x81\r\nBx"},
                    Row{"HalfWidthVoicedMarkIsACharacterOfItsOwn",
                        "\xB6\xDE"
                        "C",
                        [](TMemo& m) {
                            // 0xB6 and 0xDE are two characters in the code page, though text
                            // layout may treat a letter and its voiced mark as one cluster. Delete
                            // after the first step must take the mark only.
                            caretAfter(m, 1);
                            press(m, Qt::Key_Delete);
                        },
                        "\xB6"
                        "C"},
                    Row{"CaretStepsOverAHalfWidthVoicedMarkAlone",
                        "\xB6\xDE"
                        "C",
                        [](TMemo& m) {
                            caretAfter(m, 2);
                            press(m, Qt::Key_Left, Qt::ShiftModifier);
                            m.CutToClipboard();
                        },
                        "\xB6"
                        "C",
                        QString::fromUtf8("ﾞ")}),
    [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

// The 398 double-byte sequences whose character code page 932 stores as other bytes.
std::vector<std::string> otherForms() {
    std::vector<std::string> forms;
    // The ranges are wider than the valid pairs and take in half-width bytes as well; the check on
    // the decoded text sorts out whatever is not another form.
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead)
        for (unsigned second = 0x40; second <= 0xFC; ++second) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(second)};
            const std::u16string text = platform::CodePage932::decode(bytes);
            // The codec marks another form by adding a variation selector, U+FE00 or U+FE01, to
            // the character. 0xFA 0x4A decodes to "Ⅰ" and U+FE00, two units, and is kept; 0x87
            // 0x54 is the stored form of the same character and carries no selector.
            if (text.size() == 2 && text[1] >= 0xFE00 && text[1] <= 0xFE01)
                forms.push_back(bytes);
        }
    return forms;
}

TEST(TMemoCharacters, EveryOtherFormIsOneCharacterThatShowsAndCopiesAsItsCharacter) {
    const auto forms = otherForms();
    // Fixes the number before the loop, since with an empty or shortened list the loop would pass
    // without having tested the forms.
    ASSERT_EQ(forms.size(), 398u);
    for (const std::string& form : forms) {
        const std::string text = "A" + form + "C";
        SCOPED_TRACE(::testing::PrintToString(text));
        TMemo memo;
        memo.SetText(text);
        ASSERT_EQ(memo.Text(), text);
        // Index 0 is "A", 1 the character and 2 its selector, so this takes the character without
        // the mark. Every form's character fits in one unit, which is why the encode calls here
        // pass a length of 1.
        const QString character = memo.toPlainText().mid(1, 1);
        EXPECT_NE(platform::CodePage932::encode(
                      {reinterpret_cast<const char16_t*>(character.utf16()), 1}),
                  "?")
            << "shows a character code page 932 holds";

        caretAfter(memo, 1);
        press(memo, Qt::Key_Right, Qt::ShiftModifier);
        memo.CopyToClipboard();
        // The copied text is the bare character: the selector has a meaning inside the memo only
        // and must not reach other programs.
        EXPECT_EQ(clipboard().text(), character);
        // Drops the selection left by the copy and puts the caret behind the form, where a single
        // Backspace must take both the character and its selector.
        press(memo, Qt::Key_Right);
        press(memo, Qt::Key_Backspace);
        EXPECT_EQ(memo.Text(), "AC");
        memo.SetText(text);
        caretAfter(memo, 1);
        press(memo, Qt::Key_Delete);
        EXPECT_EQ(memo.Text(), "AC");

        // Cut and pasted back, it is the character, stored as code page 932 holds it.
        memo.SetText(text);
        caretAfter(memo, 1);
        press(memo, Qt::Key_Right, Qt::ShiftModifier);
        memo.CutToClipboard();
        EXPECT_EQ(memo.Text(), "AC");
        memo.PasteFromClipboard();
        const std::string stored = platform::CodePage932::encode(
            {reinterpret_cast<const char16_t*>(character.utf16()), 1});
        EXPECT_EQ(memo.Text(), "A" + stored + "C");
        // Confirms that the bytes did change on the way through the clipboard, so that the form
        // tested really is a second spelling of its character.
        EXPECT_NE(stored, form);
    }
}

// Seen by a user: one Backspace after the second character of 41 FA 4A 43, then a save.
TEST(TMemoCharacters, BackspaceAfterTheSecondCharacterSavesTheOtherTwo) {
    EditorFiles files;
    files.addFile("A.TXT", "\x41\xFA\x4A\x43");
    TMemo memo;
    memo.Lines.LoadFromFile(files.dos("A.TXT"));
    // The selector is part of the widget's text, which is four units long for three characters.
    // The two steps below therefore pass three units.
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf8("AⅠ\uFE00C"));
    caretAfter(memo, 2);
    press(memo, Qt::Key_Backspace);
    memo.Lines.SaveToFile(files.dos("A.TXT"));
    EXPECT_EQ(files.read("A.TXT"), "\x41\x43");
}

// A lone lead byte that an edit would join to what follows shows as "?" at once.
TEST(TMemoCharacters, AGluedLoneLeadByteShowsAsQuestionMarkAndUndoRedoTakeItAlong) {
    TMemo memo;
    memo.SetText("A\x81");
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, "x");
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("A?x"));
    // The lone byte took two units and its "?" takes one. The caret must move along with that
    // replacement: it is 3, behind "A?x", and not 4.
    EXPECT_EQ(memo.textCursor().position(), 3);
    // One undo takes back both the typed "x" and the "?" put in for the lone byte. If they were
    // separate steps, the memo would stop at a state the user did not make.
    press(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QString::fromUcs4(U"A\U000F0081"));
    EXPECT_EQ(memo.Text(), "A\x81");
    press(memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("A?x"));
}

} // namespace characters

// The memo's right-click menu edits as the keys do: what it leaves shows what a save writes.
namespace contextMenu {

// A right click at the caret, then a left click on the menu's entry (the widget's own names:
// "edit-undo", "edit-cut", "edit-delete" and the others).
void choose(TMemo& memo, const char* entry) {
    const QPoint at = memo.cursorRect().center();
    // What the window system makes of a right click; QTest's own presses skip that step.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, memo.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(memo.viewport(), &click);
    // The menu is found as the open popup, so it has to be up when sendEvent returns. A failed
    // ASSERT leaves only this helper; the calling row goes on and fails in its own checks as well.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu came up";
    QAction* action = nullptr;
    for (QAction* candidate : menu->actions())
        if (candidate->objectName() == QLatin1String(entry))
            action = candidate;
    ASSERT_NE(action, nullptr) << entry;
    // A click on a disabled entry does nothing, which would look like an edit without effect; this
    // names the real cause.
    ASSERT_TRUE(action->isEnabled()) << entry;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    // A menu left open would be picked up by the next call, as in the rows that choose delete,
    // undo and redo one after the other.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu is still open";
}

// End of the first line, then Shift+Right over its line break.
void selectTheFirstLineBreak(TMemo& memo) {
    characters::press(memo, Qt::Key_Home, Qt::ControlModifier);
    characters::press(memo, Qt::Key_End);
    characters::press(memo, Qt::Key_Right, Qt::ShiftModifier);
}

struct Row {
    const char* name;
    std::string text; // the file's bytes
    std::function<void(TMemo&)> edit;
    QString shown;     // the memo's text at once afterwards
    std::string saved; // the bytes a save writes then
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class TMemoContextMenuTest : public testing::TestWithParam<Row> {};

TEST_P(TMemoContextMenuTest, ShowsAtOnceWhatASaveWrites) {
    EditorFiles files;
    files.addFile("IN.TXT", GetParam().text);
    TMemo memo;
    // The menu and the mouse click depend on real positions on the screen, so the memo gets a
    // size, is shown, and is waited for until its window is exposed.
    memo.resize(300, 150);
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    memo.Lines.LoadFromFile(files.dos("IN.TXT"));
    // Only the paste row inserts this text; it must be there before the menu opens for the paste
    // entry to be enabled.
    holds(QString::fromUtf8("あ"));

    GetParam().edit(memo);

    EXPECT_EQ(memo.toPlainText(), GetParam().shown);
    memo.Lines.SaveToFile(files.dos("OUT.TXT"));
    EXPECT_EQ(files.read("OUT.TXT"), GetParam().saved);
}

// 0x82 is a lead byte and 0x43 can be its second byte. The line break alone keeps them apart, so
// removing it must turn 0x82 into "?".
const std::string LoneLeadByteBeforeALineBreak = "\x41\x82\r\n\x43";
const QString BothLines = QString::fromUcs4(U"A\U000F0082\nC");

INSTANTIATE_TEST_SUITE_P(
    Entries, TMemoContextMenuTest,
    testing::Values(Row{"DeleteJoiningALoneLeadByteToTheNextLine", LoneLeadByteBeforeALineBreak,
                        [](TMemo& m) {
                            selectTheFirstLineBreak(m);
                            choose(m, "edit-delete");
                        },
                        QStringLiteral("A?C"), "A?C"},
                    Row{"CutJoiningALoneLeadByteToTheNextLine", LoneLeadByteBeforeALineBreak,
                        [](TMemo& m) {
                            selectTheFirstLineBreak(m);
                            choose(m, "edit-cut");
                            // The selection was the break alone, and it reaches the clipboard as
                            // LF.
                            EXPECT_EQ(clipboard().text(), QStringLiteral("\n"));
                        },
                        QStringLiteral("A?C"), "A?C"},
                    Row{"PasteAfterALoneLeadByte", "A\x81",
                        [](TMemo& m) {
                            m.moveCursor(QTextCursor::End);
                            choose(m, "edit-paste");
                        },
                        QString::fromUtf8("A?あ"), "A?\x82\xA0"},
                    Row{"UndoOfAJoinBringsBackBothLines", LoneLeadByteBeforeALineBreak,
                        [](TMemo& m) {
                            selectTheFirstLineBreak(m);
                            choose(m, "edit-delete");
                            // A single undo has to restore the break and the lone byte together,
                            // since after the join the memo no longer shows which byte the "?"
                            // stood for.
                            choose(m, "edit-undo");
                        },
                        BothLines, LoneLeadByteBeforeALineBreak},
                    Row{"RedoOfAJoinTakesTheQuestionMarkAlong", LoneLeadByteBeforeALineBreak,
                        [](TMemo& m) {
                            selectTheFirstLineBreak(m);
                            choose(m, "edit-delete");
                            choose(m, "edit-undo");
                            // The redo must bring the "?" back along with the join. Redoing the
                            // join alone would leave U+F0082 directly before "C", and the memo
                            // would show something other than the save writes.
                            choose(m, "edit-redo");
                        },
                        QStringLiteral("A?C"), "A?C"},
                    Row{"UndoOfTypingAfterALoneLeadByte", "A\x81",
                        [](TMemo& m) {
                            m.moveCursor(QTextCursor::End);
                            QTest::keyClicks(&m, "x");
                            choose(m, "edit-undo");
                        },
                        QString::fromUcs4(U"A\U000F0081"), "A\x81"}),
    [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

} // namespace contextMenu

// A screen reader may set or edit the memo's text through the accessibility tree; the memo then
// shows at once what a save writes, as for typed and pasted text.
namespace accessibility {

struct Row {
    const char* name;
    std::string text; // the memo's bytes at first
    std::function<void(QAccessibleInterface&)> edit;
    std::string saved; // what the memo holds and a save writes afterwards
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class TMemoAccessibleTextTest : public testing::TestWithParam<Row> {};

TEST_P(TMemoAccessibleTextTest, ShowsWhatASaveWrites) {
    EditorFiles files;
    files.addFile("IN.TXT", GetParam().text);
    TMemo memo;
    memo.show();
    memo.Lines.LoadFromFile(files.dos("IN.TXT"));
    // Qt keeps and owns the interface it returns here, so the test does not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&memo);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->editableTextInterface(), nullptr);

    GetParam().edit(*accessible);

    memo.Lines.SaveToFile(files.dos("OUT.TXT"));
    EXPECT_EQ(files.read("OUT.TXT"), GetParam().saved);
    // What it shows: the text read back as the codec gives the saved bytes.
    QString shown = QtText::ToQt(GetParam().saved);
    // The memo's plain text has one LF for each break, where the saved bytes have CR LF.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(memo.toPlainText(), shown);
    EXPECT_EQ(accessible->text(QAccessible::Value), shown);
}

// Offsets count units of the widget's text from zero. In "A" and 0x81 the lone byte covers units 1
// and 2, so 3 is the place behind it, and with a second line unit 3 is the break that
// deleteText(3, 4) removes. Both edits put "B" directly after the lead byte, which then becomes
// "?".
INSTANTIATE_TEST_SUITE_P(
    AccessibleText, TMemoAccessibleTextTest,
    testing::Values(
        Row{"SetTextWithCharactersCodePageCannotHold", "old",
            [](QAccessibleInterface& memo) {
                memo.setText(QAccessible::Value, QString::fromUtf8("A🙂B€C"));
            },
            "A?B?C"},
        Row{"SetTextWithAZeroByte", "old",
            [](QAccessibleInterface& memo) {
                // The length of 3 carries the zero into the string; without it the text would be
                // just "x" and the row would test nothing.
                memo.setText(QAccessible::Value, QString::fromUtf8("x\0y", 3));
            },
            "x?y"},
        Row{"InsertedText", "AB",
            [](QAccessibleInterface& memo) {
                memo.editableTextInterface()->insertText(1, QString::fromUtf8("🙂€"));
            },
            "A??B"},
        Row{"ReplacedText", "ABC",
            [](QAccessibleInterface& memo) {
                // Replaces unit 1, the "B", with one character the code page lacks.
                memo.editableTextInterface()->replaceText(1, 2, QString::fromUtf8("é"));
            },
            "A?C"},
        Row{"InsertedAfterALoneLeadByte", "A\x81",
            // The lone byte is one code point beyond the first plane: two units of the text.
            [](QAccessibleInterface& memo) { memo.editableTextInterface()->insertText(3, "B"); },
            "A?B"},
        Row{"DeletedLineBreakGluesALoneLeadByte", "A\x81\r\nB",
            [](QAccessibleInterface& memo) { memo.editableTextInterface()->deleteText(3, 4); },
            "A?B"},
        Row{"TextItCanHoldStaysAsItIs", "A\xFA\x4A",
            [](QAccessibleInterface& memo) {
                // An insertion elsewhere must not make the memo encode the rest anew: 0xFA 0x4A
                // stays and does not turn into 0x87 0x54.
                memo.editableTextInterface()->insertText(0, QString::fromUtf8("あ"));
            },
            "\x82\xA0"
            "A\xFA\x4A"}),
    [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

} // namespace accessibility
