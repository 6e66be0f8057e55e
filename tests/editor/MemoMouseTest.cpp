// The mouse in both memos of the main window: a click, a drag and a Shift+click put the caret
// on the character boundary nearest the pointer, whatever the line holds, and what is typed or
// deleted there is what a save writes.
#include "app/MainWindowFixture.h"
#include "editor/TMemo.h"
#include "toolkit/QtText.h"
#include "toolkit/TGroupBox.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <string>
#include <vector>

namespace {

// A line as the characters the codec reads in it, each as its bytes.
struct LineRow {
    const char* name;
    std::vector<std::string> characters;
};

void PrintTo(const LineRow& row, std::ostream* out) {
    *out << row.name;
}

const LineRow Lines[] = {
    {"SingleBytes", {"A", "b", "7"}},
    {"HalfWidthKana", {"\xB1", "\xB2", "\xB3"}},
    {"HalfWidthKanaWithVoicedMarks", {"\xB6", "\xDE", "\xB6", "\xDE", "\xB6", "\xDE"}},
    {"HalfWidthKanaWithSemiVoicedMarks", {"\xCA", "\xDF", "\xCB", "\xDF", "\xCC", "\xDF"}},
    {"TwoByteCharacters", {"\x82\xA0", "\x88\x9F", "\x82\xA4"}},
    {"OtherFormsWithTheFirstSelector", {"\xED\x40", "\xED\x40", "\xED\x40"}},
    {"OtherFormsWithTheSecondSelector", {"\xFA\x5B", "\xFA\x5B", "\xFA\x5B"}},
    {"PairsThatAreNoCharacter", {"\x85\x82", "\x85\x82", "\x85\x82"}},
    {"BytesThatAreNoCharacter", {"\x80", "\xA0", "\xFD"}},
    {"Mixed",
     {"A", "\xB6", "\xDE", "\xED\x40", "B", "\x85\x82", "\xFA\x5B", "\xCA", "\xDF", "\x80",
      "\x82\xA0"}},
};

std::string joined(const std::vector<std::string>& characters, std::size_t from, std::size_t to) {
    std::string bytes;
    for (std::size_t at = from; at < to; ++at)
        bytes += characters[at];
    return bytes;
}

class MemoMouseTest : public MainWindowFixture, public testing::WithParamInterface<LineRow> {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // As the user reaches the first editor: the window enlarged, the second one shown.
        window->resize(640, 460);
        window->editor2->SetVisible(true);
    }

    const std::vector<std::string>& characters() const { return GetParam().characters; }

    // Where the boundary after the first count characters is drawn in the memo's text area:
    // the widths of the characters before it in the memo's face, measured apart from the memo.
    static qreal boundaryX(TMemo& memo, const std::vector<std::string>& characters,
                           std::size_t count) {
        const QFontMetricsF metrics(memo.font());
        return memo.document()->documentMargin() +
               metrics.horizontalAdvance(QtText::ToQt(joined(characters, 0, count)));
    }

    // A point a quarter into the character (the left half) or three quarters (the right half).
    QPoint on(TMemo& memo, std::size_t character, double part) const {
        const qreal left = boundaryX(memo, characters(), character);
        const qreal right = boundaryX(memo, characters(), character + 1);
        const int y = memo.cursorRect(QTextCursor(memo.document())).center().y();
        return QPoint(static_cast<int>(left + (right - left) * part + 0.5), y);
    }

    void load(TMemo& memo) {
        memo.SetText(joined(characters(), 0, characters().size()));
        memo.setFocus();
    }

    // The line with "Z" typed after the first count characters.
    std::string typedAfter(std::size_t count) const {
        return joined(characters(), 0, count) + "Z" +
               joined(characters(), count, characters().size());
    }

    // The line without the characters from..to.
    std::string without(std::size_t from, std::size_t to) const {
        return joined(characters(), 0, from) + joined(characters(), to, characters().size());
    }

    static std::vector<TMemo*> memos(TForm1& window) { return {window.Memo1, window.Memo2}; }
};

constexpr double LeftHalf = 0.25;
constexpr double RightHalf = 0.75;

TEST_P(MemoMouseTest, AClickOnEitherHalfOfACharacterPutsTheCaretOnItsNearerSide) {
    for (TMemo* memo : memos(*window)) {
        for (std::size_t character = 0; character < characters().size(); ++character) {
            for (const double part : {LeftHalf, RightHalf}) {
                SCOPED_TRACE(memo->objectName().toStdString() + ", character " +
                             std::to_string(character) + (part == LeftHalf ? " left" : " right"));
                load(*memo);

                QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, on(*memo, character, part));
                QTest::keyClicks(memo, "Z");

                EXPECT_EQ(memo->Text(), typedAfter(character + (part == RightHalf ? 1 : 0)));
            }
        }
    }
}

TEST_P(MemoMouseTest, ADragSelectsWholeCharactersBetweenPressAndRelease) {
    const std::size_t last = characters().size() - 1;
    // From the first character's right half to the last one's left half, and back.
    for (TMemo* memo : memos(*window)) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(memo->objectName().toStdString() + (backwards ? " backwards" : ""));
            load(*memo);
            const QPoint first = on(*memo, 0, RightHalf);
            const QPoint second = on(*memo, last, LeftHalf);
            const QPoint from = backwards ? second : first;
            const QPoint to = backwards ? first : second;

            QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, from);
            // Over every character on the way, as a real drag passes them.
            for (int x = from.x(); x != to.x(); x += backwards ? -1 : 1)
                QTest::mouseMove(memo->viewport(), QPoint(x, from.y()));
            QTest::mouseMove(memo->viewport(), to);
            QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, to);
            QTest::keyClick(memo, Qt::Key_Delete);

            EXPECT_EQ(memo->Text(), without(1, last));
        }
    }
}

TEST_P(MemoMouseTest, AShiftClickExtendsTheSelectionToTheNearerSide) {
    const std::size_t last = characters().size() - 1;
    for (TMemo* memo : memos(*window)) {
        SCOPED_TRACE(memo->objectName().toStdString());
        load(*memo);

        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, on(*memo, last, RightHalf));
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          on(*memo, 1, LeftHalf));
        QTest::keyClick(memo, Qt::Key_Delete);

        EXPECT_EQ(memo->Text(), without(1, last + 1));
    }
}

// A line wider than the memo, scrolled to its end: the click lands on the character under the
// pointer, not on the one that stood there before the line was scrolled.
TEST_F(MemoMouseTest, AClickInAScrolledLineLandsOnTheCharacterUnderThePointer) {
    std::vector<std::string> characters;
    for (int pair = 0; pair < 120; ++pair) {
        characters.push_back("\xB6");
        characters.push_back("\xDE");
    }
    const std::size_t lastMark = characters.size() - 1;
    for (TMemo* memo : memos(*window)) {
        SCOPED_TRACE(memo->objectName().toStdString());
        memo->SetText(joined(characters, 0, characters.size()));
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_End);
        const int scrolled = memo->horizontalScrollBar()->value();
        ASSERT_GT(scrolled, 0);

        const qreal left = boundaryX(*memo, characters, lastMark) - scrolled;
        const qreal right = boundaryX(*memo, characters, lastMark + 1) - scrolled;
        const int y = memo->cursorRect(QTextCursor(memo->document())).center().y();
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {},
                          QPoint(static_cast<int>(left + (right - left) * LeftHalf + 0.5), y));
        QTest::keyClicks(memo, "Z");

        EXPECT_EQ(memo->Text(), joined(characters, 0, lastMark) + "Z\xDE");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfLine, MemoMouseTest, testing::ValuesIn(Lines),
                         [](const testing::TestParamInfo<LineRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
