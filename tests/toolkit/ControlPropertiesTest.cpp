// Text, Caption and Visible as the program uses them, through the code page 932 crossing.
#include "platform/CodePage932.h"
#include "support/Cp932.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

using platform::CodePage932;

namespace {

// One round trip through a field: the bytes given to SetText and the bytes Text must return. Both
// are in code page 932, so the 255 limit counts bytes and a Japanese character takes up two of
// them.
struct TextCase {
    const char* name;
    std::string written;
    std::string read;
};

// Rows print as their names in test listings and failures.
void PrintTo(const TextCase& row, std::ostream* out) {
    *out << row.name;
}

class EditTextTest : public testing::TestWithParam<TextCase> {};

// Checks only the whole way from SetText to Text, so a row does not tell which of the two does the
// cutting.
TEST_P(EditTextTest, ReadsAtMost255BytesOnACharacterBoundary) {
    TEdit edit;
    edit.SetText(GetParam().written);
    EXPECT_EQ(edit.Text(), GetParam().read);
}

// In the row with 254 letters and one double-byte character the text is 256 bytes long. Cutting at
// 255 would keep half of the pair, so the character goes entirely and 254 bytes come back. The
// character in the backslash row is 0x95 0x5C, whose second byte equals an ASCII backslash and
// must not be taken for one. In the last row 0x81 is followed by a space, which cannot complete a
// pair, so the byte has to come back alone.
INSTANTIATE_TEST_SUITE_P(
    Texts, EditTextTest,
    testing::Values(TextCase{"Empty", "", ""}, TextCase{"Short", "C:\\A.TXT", "C:\\A.TXT"},
                    TextCase{"Japanese", cp932(u"ファイル名"), cp932(u"ファイル名")},
                    TextCase{"Exactly255", std::string(255, 'a'), std::string(255, 'a')},
                    TextCase{"LongAsciiIsCut", std::string(300, 'b'), std::string(255, 'b')},
                    TextCase{"DoubleByteAcrossTheLimitIsLeftOut",
                             std::string(254, 'c') + cp932(u"表"), std::string(254, 'c')},
                    TextCase{"SecondByteBackslashSurvives", cp932(u"表\\"), cp932(u"表\\")},
                    TextCase{"LoneLeadAndHighBytesSurvive", "\x81 \xFD\xA0", "\x81 \xFD\xA0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditTextTest, WritingTheSameTextChangesNothing) {
    TEdit edit;
    edit.SetText("ABCDEF");
    edit.setCursorPosition(2);
    // The spy starts after the first SetText, so that write's own signal is not counted.
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    edit.SetText("ABCDEF");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(edit.cursorPosition(), 2);
    // A write that does differ must give exactly one signal, which also shows that the spy was
    // connected while the count stayed at 0.
    edit.SetText("ABC");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(edit.Text(), "ABC");
}

TEST(EditTextTest, TypedCharactersCodePage932CannotHoldBecomeQuestionMarks) {
    TEdit edit;
    edit.show();
    // Each character travels as the text of a key press with no real key code, and sendEvent
    // delivers it before returning, so the order is kept.
    for (const QString& typed : {QString("a"), QString::fromUtf8("€"), QString("b")}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(&edit, &key);
    }
    // This goes in without a key event, so the replacement must cover inserted text as well. The
    // emoji is two UTF-16 units but becomes a single question mark, while the kanji exists in the
    // code page and stays.
    edit.insert(QString::fromUtf8("漢😀z"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("a?b漢?z"));
    EXPECT_EQ(edit.Text(), "a?b" + cp932(u"漢") + "?z");
    // Putting one question mark where two units stood shortens the text, so the caret has to be
    // moved with it to remain at the end.
    EXPECT_EQ(edit.cursorPosition(), edit.text().size());
}

// The caption goes in as code page 932 bytes, while text() and accessibleName() hold it decoded to
// Unicode. Caption() gives the bytes back.
TEST(LabelCaptionTest, WritingTheCaptionReplacesTheShownTextAndAccessibleName) {
    TLabel label;
    label.SetCaption(cp932(u"コピー"));
    EXPECT_EQ(label.text(), QString::fromUtf8("コピー"));
    EXPECT_EQ(label.accessibleName(), QString::fromUtf8("コピー"));
    label.SetCaption("Move");
    EXPECT_EQ(label.text(), "Move");
    EXPECT_EQ(label.Caption(), "Move");
}

// Counts the show and hide events a widget receives.
class ShowHideCounter : public QObject {
public:
    int shows = 0;
    int hides = 0;
    // Returning false lets every event go on to the widget, so counting does not alter what is
    // being tested.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++shows;
        if (event->type() == QEvent::Hide)
            ++hides;
        return false;
    }
};

// A child is on screen only if neither it nor a parent is hidden. Hiding the group must therefore
// leave each child's own setting alone, or showing the group again would bring back the child that
// was hidden by itself.
TEST(VisibleTest, HidingAGroupHidesItsChildrenAndShowingRestoresThemAsTheyWere) {
    QWidget window;
    // The window owns the group and the group owns its children, so they are all deleted when the
    // window leaves scope.
    auto* group = new TGroupBox(&window);
    auto* shownChild = new TLabel(group);
    auto* hiddenChild = new TEdit(group);
    window.show();
    // Done after the window is shown, so the child is hidden by its own setting and not merely
    // because its parent is not up yet.
    hiddenChild->SetVisible(false);

    group->SetVisible(false);
    EXPECT_FALSE(group->isVisible());
    EXPECT_FALSE(shownChild->isVisible());
    EXPECT_FALSE(group->Visible());

    group->SetVisible(true);
    EXPECT_TRUE(shownChild->isVisible());
    EXPECT_FALSE(hiddenChild->isVisible());
    EXPECT_FALSE(hiddenChild->Visible());
}

TEST(VisibleTest, WritingTheValueAControlHasChangesNothing) {
    QWidget window;
    auto* group = new TGroupBox(&window);
    window.show();
    // Installed once the window is up, so the group's first show event is not in the counts.
    ShowHideCounter counter;
    group->installEventFilter(&counter);
    group->SetVisible(true);
    EXPECT_EQ(counter.shows + counter.hides, 0);
    group->SetVisible(false);
    // The second write finds the group already hidden and must send no further event, so hides
    // stays at 1. The pair of shows below works the same way.
    group->SetVisible(false);
    EXPECT_EQ(counter.hides, 1);
    group->SetVisible(true);
    group->SetVisible(true);
    EXPECT_EQ(counter.shows, 1);
}

} // namespace

// What the codec reads as one character is one character in a field too: one caret step, one
// Backspace or Delete, one unit of a selection, and the character itself on the clipboard.
namespace {

struct FieldCharacterRow {
    const char* name;
    // A row's literal is split before a "C" because a hex escape takes in every hex digit that
    // follows, and C is one.
    std::string text; // the field's bytes at first, the caret at the start
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    std::string held;    // the field's bytes afterwards
    // A null string, which is the default, means the keys must not touch the clipboard. An empty
    // but non-null one would be compared as it is.
    QString clipboard{}; // the clipboard's text afterwards; "old" when untouched
};

void PrintTo(const FieldCharacterRow& row, std::ostream* out) {
    *out << row.name;
}

// A traced row: the field holds A, 0xFA 0x4A, C with the caret at 0. Two presses of Right bring it
// past the A and past the whole pair, and one Backspace removes both bytes, leaving "AC". If the
// caret stopped inside the pair, a stray byte would be left behind.
class FieldCharacterTest : public testing::TestWithParam<FieldCharacterRow> {};

TEST_P(FieldCharacterTest, KeysActOnWholeCharacters) {
    TEdit edit;
    edit.SetText(GetParam().text);
    // The rows count their key presses from the start of the text, so the caret may not stay where
    // SetText leaves it.
    edit.setCursorPosition(0);
    // The clipboard is shared by all tests in the process, so a known text is put there first to
    // tell an untouched clipboard from a written one.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    for (const auto& [key, modifiers] : GetParam().keys)
        QTest::keyClick(&edit, key, modifiers);
    EXPECT_EQ(edit.Text(), GetParam().held);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              GetParam().clipboard.isNull() ? QStringLiteral("old") : GetParam().clipboard);
}

constexpr auto None = Qt::NoModifier;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;

// "Ⅰ" is 0x87 0x54; 0xFA 0x4A is its other form. 0x85 0x82 is a pair that is no character.
INSTANTIATE_TEST_SUITE_P(
    Characters, FieldCharacterTest,
    testing::Values(
        FieldCharacterRow{"OtherFormGoesWithOneBackspace",
                          "A\xFA\x4A"
                          "C",
                          {{Qt::Key_Right, None}, {Qt::Key_Right, None}, {Qt::Key_Backspace, None}},
                          "AC"},
        FieldCharacterRow{"OtherFormGoesWithOneDelete",
                          "A\xFA\x4A"
                          "C",
                          {{Qt::Key_Right, None}, {Qt::Key_Delete, None}},
                          "AC"},
        FieldCharacterRow{"OtherFormCopiesAsTheCharacter",
                          "A\xFA\x4A"
                          "C",
                          {{Qt::Key_Right, None}, {Qt::Key_Right, Shift}, {Qt::Key_C, Ctrl}},
                          "A\xFA\x4A"
                          "C",
                          QString::fromUtf8("Ⅰ")},
        FieldCharacterRow{"OtherFormCutsAsTheCharacter",
                          "A\xFA\x4A"
                          "C",
                          {{Qt::Key_Right, None}, {Qt::Key_Right, Shift}, {Qt::Key_X, Ctrl}},
                          "AC",
                          QString::fromUtf8("Ⅰ")},
        FieldCharacterRow{"InvalidPairGoesWithOneBackspace",
                          "A\x85\x82"
                          "C",
                          {{Qt::Key_Right, None}, {Qt::Key_Right, None}, {Qt::Key_Backspace, None}},
                          "AC"},
        FieldCharacterRow{"LoneLeadByteAtTheEndGoesWithOneBackspace",
                          "A\x81",
                          {{Qt::Key_End, None}, {Qt::Key_Backspace, None}},
                          "A"},
        FieldCharacterRow{"TypingAfterALoneLeadByteWritesItAsQuestionMark",
                          "A\x81",
                          {{Qt::Key_End, None}, {Qt::Key_X, None}},
                          "A?x"},
        FieldCharacterRow{"HalfWidthVoicedMarkIsACharacterOfItsOwn",
                          "\xB6\xDE"
                          "C",
                          {{Qt::Key_Right, None}, {Qt::Key_Delete, None}},
                          "\xB6"
                          "C"},
        FieldCharacterRow{"ShiftStepsOverTheVoicedMarkAlone",
                          "\xB6\xDE"
                          "C",
                          {{Qt::Key_Right, None}, {Qt::Key_Right, Shift}, {Qt::Key_X, Ctrl}},
                          "\xB6"
                          "C",
                          QString::fromUtf8("ﾞ")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The field's own menu copies and cuts the characters as its keys do.
TEST(FieldCharacters, MenuCopyAndCutGiveTheCharacterItself) {
    // std::tuple turns the literals into const char*, so both entries have the same type although
    // "A" is shorter, as the braced list requires.
    for (const auto& [name, entry, held] : {std::tuple{"Copy", QKeySequence::Copy, "A\xFA\x4A"},
                                            std::tuple{"Cut", QKeySequence::Cut, "A"}}) {
        SCOPED_TRACE(name);
        TEdit edit;
        edit.show();
        edit.SetText("A\xFA\x4A");
        // Selects everything after the A, which is the one character under test.
        edit.setSelection(1, 2);
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5),
                               edit.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&edit, &open);
        // The cast gives null both when no popup is open and when the popup is not a menu, and the
        // assertion then ends the test.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // A menu entry shows its shortcut after a tab, so the entry is found by those keys and not
        // by its label, which may be translated.
        const QString keys = QKeySequence(entry).toString(QKeySequence::NativeText);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().endsWith(QChar('\t') + keys))
                chosen = action;
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        // Triggering an action does not close its menu, and one left open could be found as the
        // active popup in the next pass.
        menu->close();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Ⅰ"));
        EXPECT_EQ(edit.Text(), held);
    }
}

// A "?" put in for what a field cannot hold (a zero byte included) is part of the edit that
// brought it in: undo takes the edit away with it, redo brings both back.
namespace {

// Opens the field's own menu and triggers the entry shown with the keys given.
void chooseFromMenu(TEdit& edit, QKeySequence::StandardKey entry) {
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &open);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A fatal assertion returns from this helper only, and the calling test runs on. It also
    // requires the helper to return void.
    ASSERT_NE(menu, nullptr);
    const QString keys = QKeySequence(entry).toString(QKeySequence::NativeText);
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().endsWith(QChar('\t') + keys))
            chosen = action;
    ASSERT_NE(chosen, nullptr);
    // Triggering a disabled action does nothing, so without this check a missing undo step would
    // show up only later, as wrong text.
    ASSERT_TRUE(chosen->isEnabled());
    chosen->trigger();
    menu->close();
}

// Sends the whole string as one key press. The key code is unknown, so the field has only the
// event's text to go by.
void typeText(TEdit& edit, const QString& typed) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QApplication::sendEvent(&edit, &key);
}

// The three actions are functions, so one test body can drive the same steps through the menu or
// through the keys.
struct FieldHistoryRow {
    const char* name;
    std::function<void(TEdit&)> edit;
    std::function<void(TEdit&)> undo;
    std::function<void(TEdit&)> redo;
    std::string shown;     // the field's bytes after the edit
    std::string afterUndo; // and after one undo
};

void PrintTo(const FieldHistoryRow& row, std::ostream* out) {
    *out << row.name;
}

class FieldHistoryTest : public testing::TestWithParam<FieldHistoryRow> {};

TEST_P(FieldHistoryTest, UndoAndRedoStepOverTheQuestionMark) {
    TEdit edit;
    edit.show();
    edit.SetText("");
    edit.setFocus();

    GetParam().edit(edit);
    EXPECT_EQ(edit.Text(), GetParam().shown);
    EXPECT_EQ(edit.cursorPosition(), edit.text().size());
    // Just one undo is made. If the question mark were a step of its own, this would take back
    // only the replacement and the rest of the edit would still stand.
    GetParam().undo(edit);
    EXPECT_EQ(edit.Text(), GetParam().afterUndo);
    GetParam().redo(edit);
    EXPECT_EQ(edit.Text(), GetParam().shown);
}

// Takes the text and returns the action that pastes it. The action keeps its own copy, since it
// runs in the test, long after the row was built.
const auto pasteFromMenu = [](const QString& text) {
    return [text](TEdit& edit) {
        QGuiApplication::clipboard()->setText(text);
        chooseFromMenu(edit, QKeySequence::Paste);
    };
};
const auto pasteWithKeys = [](const QString& text) {
    return [text](TEdit& edit) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    };
};
// Presses the keys the platform binds to undo, while pasteWithKeys sends Ctrl+V itself.
const auto undoKeys = [](TEdit& edit) { QTest::keySequence(&edit, QKeySequence::Undo); };
const auto redoKeys = [](TEdit& edit) { QTest::keySequence(&edit, QKeySequence::Redo); };
const auto undoMenu = [](TEdit& edit) { chooseFromMenu(edit, QKeySequence::Undo); };
const auto redoMenu = [](TEdit& edit) { chooseFromMenu(edit, QKeySequence::Redo); };
// The accented letter is not in code page 932 and becomes "?". The row expects a single undo to
// clear "abc?", so the replacement may not break the run of typing into separate steps.
const auto typeAbcThenAccent = [](TEdit& edit) {
    QTest::keyClicks(&edit, "abc");
    typeText(edit, QString::fromUtf8("é"));
};

// The texts with zero bytes are given with their lengths, 6 and 3, because fromUtf8 would
// otherwise stop at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldHistoryTest,
    testing::Values(FieldHistoryRow{"PasteFromTheMenuThenUndoFromTheMenu",
                                    pasteFromMenu(QString::fromUtf8("n😀.TXT")), undoMenu, redoMenu,
                                    "n?.TXT", ""},
                    FieldHistoryRow{"PasteFromTheMenuThenUndoKeys",
                                    pasteFromMenu(QString::fromUtf8("n😀.TXT")), undoKeys, redoKeys,
                                    "n?.TXT", ""},
                    FieldHistoryRow{"TypedCharacterThenUndoKeys", typeAbcThenAccent, undoKeys,
                                    redoKeys, "abc?", ""},
                    FieldHistoryRow{"PastedZeroByteBecomesQuestionMark",
                                    pasteWithKeys(QString::fromUtf8("n\0.TXT", 6)), undoKeys,
                                    redoKeys, "n?.TXT", ""},
                    FieldHistoryRow{"PastedZeroByteFromTheMenu",
                                    pasteFromMenu(QString::fromUtf8("\0n\0", 3)), undoMenu,
                                    redoMenu, "?n?", ""},
                    FieldHistoryRow{"PasteAfterTypingUndoesThePasteAlone",
                                    [](TEdit& edit) {
                                        QTest::keyClicks(&edit, "ab");
                                        // Builds the paste action and runs it at once. The field
                                        // goes from "ab" to "ab?x", and undo must return to "ab",
                                        // so the paste may not merge with the typing before it.
                                        pasteWithKeys(QString::fromUtf8("€x"))(edit);
                                    },
                                    undoKeys, redoKeys, "ab?x", "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
