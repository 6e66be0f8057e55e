// Text, Caption and Visible as the program uses them, through the code page 932 crossing.
#include "platform/CodePage932.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

#include <string>

using platform::CodePage932;

namespace {

std::string cp932(std::u16string_view text) {
    return CodePage932::encode(text);
}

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

TEST_P(EditTextTest, ReadsAtMost255BytesOnACharacterBoundary) {
    TEdit edit;
    edit.SetText(GetParam().written);
    EXPECT_EQ(edit.Text(), GetParam().read);
}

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
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    edit.SetText("ABCDEF");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(edit.cursorPosition(), 2);
    edit.SetText("ABC");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(edit.Text(), "ABC");
}

TEST(EditTextTest, TypedCharactersCodePage932CannotHoldBecomeQuestionMarks) {
    TEdit edit;
    edit.show();
    for (const QString& typed : {QString("a"), QString::fromUtf8("€"), QString("b")}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(&edit, &key);
    }
    edit.insert(QString::fromUtf8("漢😀z"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("a?b漢?z"));
    EXPECT_EQ(edit.Text(), "a?b" + cp932(u"漢") + "?z");
    EXPECT_EQ(edit.cursorPosition(), edit.text().size());
}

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
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++shows;
        if (event->type() == QEvent::Hide)
            ++hides;
        return false;
    }
};

TEST(VisibleTest, HidingAGroupHidesItsChildrenAndShowingRestoresThemAsTheyWere) {
    QWidget window;
    auto* group = new TGroupBox(&window);
    auto* shownChild = new TLabel(group);
    auto* hiddenChild = new TEdit(group);
    window.show();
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
    ShowHideCounter counter;
    group->installEventFilter(&counter);
    group->SetVisible(true);
    EXPECT_EQ(counter.shows + counter.hides, 0);
    group->SetVisible(false);
    group->SetVisible(false);
    EXPECT_EQ(counter.hides, 1);
    group->SetVisible(true);
    group->SetVisible(true);
    EXPECT_EQ(counter.shows, 1);
}

} // namespace
