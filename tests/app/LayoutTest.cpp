// The main window as the user first sees it: every control in its container and place, with its
// text, font, colours, tab order and visibility.
#include "MainWindowFixture.h"

#include "app/LayoutPictures.h"

#include "browser/TDirectoryListBox.h"
#include "browser/TDriveComboBox.h"
#include "browser/TFileListBox.h"
#include "browser/TFilterComboBox.h"
#include "editor/TMemo.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"
#include "toolkit/TSpeedButton.h"

#include <QAbstractItemView>

#include <vector>

namespace {

constexpr const char* S = "IPAGothic";
constexpr const char* T = "Liberation Serif";
const QColor Black(0, 0, 0), Maroon(128, 0, 0), Navy(0, 0, 128), Purple(128, 0, 128),
    Teal(0, 128, 128), Red(255, 0, 0), Lime(0, 255, 0), Yellow(255, 255, 0), Blue(0, 0, 255),
    Fuchsia(255, 0, 255), Aqua(0, 255, 255), Cream(255, 255, 232), DarkBlue(0, 0, 160),
    WindowWhite(255, 255, 255), ButtonFace(192, 192, 192);

struct ControlRow {
    const char* name;
    const char* container;
    QRect geometry;
    std::u16string text; // caption, field text or memo text after start-up (the file list's
                         // first reading empties the four name fields)
    const char* face;
    int pixelSize;
    bool bold;
    QColor font;
    QColor background;
    int tab; // place in the window's tab cycle, -1 when the control takes no focus
    bool visible;
};

// clang-format off
const std::vector<ControlRow> layout{
    {"Label1", "Form1", {392, 8, 69, 20}, u"FileListBox", S, 13, false, Red, Teal, -1, true},
    {"Label2", "Form1", {136, 8, 111, 20}, u"DirectoryListBox", S, 13, false, Purple, Teal, -1, true},
    {"Label3", "Form1", {264, 8, 106, 20}, u"FilterComboBox", S, 13, false, Navy, Teal, -1, true},
    {"Label4", "Form1", {8, 8, 111, 20}, u"DriveCoMboBox", S, 13, false, Black, Teal, -1, true},
    {"Label5", "Form1", {8, 64, 105, 57}, u"A: を選ぶ時は必ずFDをいれてください", S, 13, false, Red, Teal, -1, true},
    {"FileListBox1", "Form1", {392, 32, 121, 113}, u"", S, 13, false, Red, WindowWhite, 0, true},
    {"DirectoryListBox1", "Form1", {136, 32, 121, 113}, u"", S, 13, false, Purple, WindowWhite, 1, true},
    {"FilterComboBox1", "Form1", {264, 32, 121, 26}, u"", S, 13, false, Navy, WindowWhite, 2, true},
    {"DriveComboBox1", "Form1", {8, 32, 121, 24}, u"", S, 13, false, Black, WindowWhite, 3, true},
    {"GroupBox1", "Form1", {528, 32, 97, 113}, u"veKO74", S, 13, false, Navy, Fuchsia, -1, true},
    {"BitBtn1", "GroupBox1", {8, 32, 81, 33}, u"Help", S, 13, false, Navy, ButtonFace, 4, true},
    {"BitBtn2", "GroupBox1", {8, 72, 81, 33}, u"close", S, 13, false, Navy, ButtonFace, 5, true},
    {"editor", "Form1", {8, 232, 625, 217}, u"Editor", S, 13, false, Teal, Black, -1, true},
    {"Label6", "editor", {8, 16, 34, 25}, u"File", T, 21, true, Teal, Black, -1, true},
    {"Memo1", "editor", {8, 56, 537, 153}, u"", S, 13, false, Black, WindowWhite, 6, true},
    {"cut", "editor", {552, 56, 65, 33}, u"cut", S, 13, false, Aqua, ButtonFace, 7, true},
    {"copy", "editor", {552, 96, 65, 33}, u"copy", S, 13, false, Fuchsia, ButtonFace, 8, true},
    {"paste", "editor", {552, 136, 65, 33}, u"paste", S, 13, false, Lime, ButtonFace, 9, true},
    {"clear", "editor", {552, 176, 65, 33}, u"clear", S, 13, false, Purple, ButtonFace, 10, true},
    {"read", "editor", {344, 16, 89, 33}, u"read", S, 13, false, Navy, ButtonFace, 11, true},
    {"save", "editor", {440, 16, 97, 33}, u"save", S, 13, false, Red, ButtonFace, 12, true},
    {"Edit1", "editor", {56, 16, 281, 25}, u"", S, 21, false, Black, WindowWhite, 13, true},
    {"edon", "editor", {544, 16, 73, 33}, u"editor2", S, 13, false, Black, ButtonFace, 14, true},
    {"GroupBox2", "Form1", {8, 152, 625, 73}, u"Filer", S, 13, false, Cream, Maroon, -1, true},
    {"SpeedButton1", "GroupBox2", {312, 16, 113, 49}, u"copy", S, 13, false, Black, ButtonFace, -1, true},
    {"SpeedButton2", "GroupBox2", {48, 16, 113, 49}, u"del", S, 13, false, Black, ButtonFace, -1, true},
    {"SpeedButton3", "GroupBox2", {184, 16, 105, 49}, u"move", S, 13, false, Black, ButtonFace, -1, true},
    {"SpeedButton4", "GroupBox2", {480, 16, 105, 49}, u"run", S, 13, false, Red, ButtonFace, -1, true},
    {"FNB", "Form1", {8, 8, 625, 217}, u"From To", S, 13, false, Black, Maroon, -1, false},
    {"Label7", "FNB", {16, 32, 50, 25}, u"From", T, 21, true, Yellow, Maroon, -1, false},
    {"Label8", "FNB", {16, 80, 24, 25}, u"To", T, 21, true, Aqua, Maroon, -1, false},
    {"Label9", "FNB", {272, 144, 145, 41}, u"(..)", T, 32, true, Aqua, Maroon, -1, false},
    {"Edit2", "FNB", {80, 24, 537, 33}, u"", S, 13, false, Black, WindowWhite, 15, false},
    {"Edit3", "FNB", {80, 72, 537, 33}, u"", S, 13, false, Black, WindowWhite, 16, false},
    {"BitBtn4", "FNB", {448, 144, 81, 33}, u"OK", S, 13, false, Black, ButtonFace, 17, false},
    {"BitBtn5", "FNB", {144, 144, 81, 33}, u"Not", S, 13, false, Black, ButtonFace, 18, false},
    {"editor2", "Form1", {8, 8, 625, 217}, u"Editor", S, 13, false, Teal, DarkBlue, -1, false},
    {"Label10", "editor2", {8, 16, 49, 25}, u"File", T, 21, true, Teal, DarkBlue, -1, false},
    {"Edit4", "editor2", {56, 16, 281, 25}, u"", S, 21, false, Teal, WindowWhite, 19, false},
    {"Memo2", "editor2", {8, 56, 537, 153}, u"Memo2\r\n", S, 21, false, Blue, WindowWhite, 20, false},
    {"save2", "editor2", {440, 16, 97, 33}, u"save", S, 13, false, Red, ButtonFace, 21, false},
    {"cut2", "editor2", {552, 56, 65, 33}, u"cut", S, 13, false, Teal, ButtonFace, 22, false},
    {"read2", "editor2", {344, 16, 89, 33}, u"read2", S, 13, false, Blue, ButtonFace, 23, false},
    {"copy2", "editor2", {552, 96, 65, 33}, u"copy", S, 13, false, Fuchsia, ButtonFace, 24, false},
    {"paste2", "editor2", {552, 136, 65, 33}, u"paste", S, 13, false, Lime, ButtonFace, 25, false},
    {"clear2", "editor2", {552, 176, 65, 33}, u"clear", S, 13, false, Purple, ButtonFace, 26, false},
    {"edon2", "editor2", {544, 16, 73, 33}, u"close", S, 13, false, Black, ButtonFace, 27, false},
};
// clang-format on

// The text a control shows, read through the program's own properties.
std::string textOf(QWidget* control) {
    if (auto* label = qobject_cast<TLabel*>(control))
        return label->Caption();
    if (auto* group = qobject_cast<TGroupBox*>(control))
        return group->Caption();
    if (auto* button = qobject_cast<TBitBtn*>(control))
        return button->Caption();
    if (auto* button = qobject_cast<TSpeedButton*>(control))
        return button->Caption();
    if (auto* edit = qobject_cast<TEdit*>(control))
        return edit->Text();
    if (auto* memo = qobject_cast<TMemo*>(control))
        return memo->Text();
    return {};
}

QPalette::ColorRole fontRole(QWidget* control) {
    if (qobject_cast<QPushButton*>(control) != nullptr)
        return QPalette::ButtonText;
    if (qobject_cast<TLabel*>(control) != nullptr || qobject_cast<TGroupBox*>(control) != nullptr)
        return QPalette::WindowText;
    return QPalette::Text;
}

QPalette::ColorRole backgroundRole(QWidget* control) {
    if (qobject_cast<QPushButton*>(control) != nullptr)
        return QPalette::Button;
    if (qobject_cast<TLabel*>(control) != nullptr || qobject_cast<TGroupBox*>(control) != nullptr)
        return QPalette::Window;
    return QPalette::Base;
}

// The controls that take the focus, in the order Tab visits them from the first one, whether
// shown or not.
std::vector<std::string> focusCycle(QWidget* first) {
    std::vector<std::string> cycle;
    QWidget* control = first;
    do {
        if (control->focusPolicy() & Qt::TabFocus)
            cycle.push_back(control->objectName().toStdString());
        control = control->nextInFocusChain();
    } while (control != first);
    return cycle;
}

class LayoutTest : public MainWindowFixture {};

TEST_F(LayoutTest, EveryControlStandsInItsPlaceWithItsTextFontColoursAndTabOrder) {
    const auto cycle = focusCycle(window->FileListBox1);
    for (const auto& row : layout) {
        SCOPED_TRACE(row.name);
        auto* control = window->findChild<QWidget*>(row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget()->objectName().toStdString(), row.container);
        EXPECT_EQ(control->geometry(), row.geometry);
        EXPECT_EQ(textOf(control), cp932(row.text));
        EXPECT_EQ(control->font().family().toStdString(), row.face);
        EXPECT_EQ(control->font().pixelSize(), row.pixelSize);
        EXPECT_EQ(control->font().bold(), row.bold);
        EXPECT_EQ(control->palette().color(fontRole(control)), row.font);
        EXPECT_EQ(control->palette().color(backgroundRole(control)), row.background);
        EXPECT_EQ(control->isVisible(), row.visible);
        const auto at = std::find(cycle.begin(), cycle.end(), row.name);
        EXPECT_EQ(at == cycle.end() ? -1 : static_cast<int>(at - cycle.begin()), row.tab);
        if (row.tab < 0) {
            EXPECT_EQ(control->focusPolicy() & Qt::TabFocus, 0);
        }
    }
    EXPECT_EQ(cycle.size(), 28u);
}

TEST_F(LayoutTest, TheWindowStandsAt1And146WithAClientAreaOf640By227InTeal) {
    EXPECT_EQ(window->objectName(), "Form1");
    EXPECT_EQ(window->Caption(), "veKO74");
    EXPECT_EQ(window->windowTitle(), "veKO74");
    EXPECT_EQ(window->pos(), QPoint(1, 146));
    EXPECT_EQ(window->size(), QSize(640, 227));
    EXPECT_EQ(window->palette().color(QPalette::Window), Teal);
    EXPECT_EQ(window->font().family(), "IPAGothic");
    EXPECT_EQ(window->font().pixelSize(), 13);
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->windowIcon().availableSizes().value(0), QSize(32, 32));
    // Sizeable, with minimise and maximise boxes.
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinMaxButtonsHint ||
                window->windowFlags() == Qt::Window);
    EXPECT_NE(window->minimumSize(), window->maximumSize());
}

TEST_F(LayoutTest, AtStartTheBrowserRowAndBothGroupsAreInViewAndNoNoticeIsShown) {
    EXPECT_TRUE(recorder.Notices().empty());
    EXPECT_EQ(MainWindowState::HelpMode, 0);
    EXPECT_EQ(MainWindowState::FileListTouched, 0);
    EXPECT_EQ(MainWindowState::PendingOperation, 0);
    const QRect client = window->rect();
    for (auto* control : std::initializer_list<QWidget*>{
             window->Label1, window->Label2, window->Label3, window->Label4, window->Label5,
             window->FileListBox1, window->DirectoryListBox1, window->FilterComboBox1,
             window->DriveComboBox1, window->GroupBox1, window->GroupBox2})
        EXPECT_TRUE(client.contains(control->geometry())) << control->objectName().toStdString();
    // The first editor lies wholly below the client area.
    EXPECT_GE(window->editor->geometry().top(), client.bottom());
    EXPECT_FALSE(window->FNB->isVisible());
    EXPECT_FALSE(window->editor2->isVisible());
}

TEST_F(LayoutTest, AShownPanelCoversTheBrowserRowAndBothGroups) {
    window->FNB->SetVisible(true);
    // What the mouse finds at the centre of each covered control belongs to the panel.
    for (auto* covered : std::initializer_list<QWidget*>{
             window->FileListBox1, window->DirectoryListBox1, window->DriveComboBox1,
             window->BitBtn1, window->BitBtn2, window->SpeedButton1, window->SpeedButton4,
             window->Label1}) {
        const QPoint centre = covered->mapTo(window.get(), covered->rect().center());
        QWidget* found = window->childAt(centre);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found == window->FNB || window->FNB->isAncestorOf(found))
            << covered->objectName().toStdString();
    }
    window->editor2->SetVisible(true);
    const QPoint middle = window->FNB->geometry().center();
    QWidget* top = window->childAt(middle);
    EXPECT_TRUE(top == window->editor2 || window->editor2->isAncestorOf(top));
}

TEST_F(LayoutTest, TheButtonKindsGiveGlyphsCaptionsAndTheDefaultButton) {
    EXPECT_EQ(window->BitBtn1->Kind(), bkHelp);
    EXPECT_EQ(window->BitBtn2->Kind(), bkAbort);
    EXPECT_EQ(window->BitBtn4->Kind(), bkOK);
    EXPECT_EQ(window->BitBtn5->Kind(), bkAbort);
    EXPECT_EQ(window->BitBtn4->Caption(), "OK");
    EXPECT_EQ(window->BitBtn4->ModalResult(), 1);
    EXPECT_EQ(window->BitBtn2->ModalResult(), 3);
    EXPECT_EQ(window->DefaultButton(), window->BitBtn4);
    EXPECT_EQ(window->cut->Kind(), bkCustom);
    EXPECT_EQ(window->SpeedButton1->Glyph().size(), QSize(42, 37));
    EXPECT_EQ(window->SpeedButton2->Glyph().size(), QSize(44, 42));
    EXPECT_EQ(window->SpeedButton3->Glyph().size(), QSize(42, 38));
    EXPECT_EQ(window->SpeedButton4->Glyph().size(), QSize(47, 29));
}

TEST(LayoutPicturesTest, EveryPictureHasItsSizeIn16ColoursAndTheTwoIconsDiffer) {
    const struct {
        const char* name;
        QImage picture;
        QSize size;
    } pictures[] = {
        {"copy", LayoutPictures::CopyGlyph(), {42, 37}},
        {"del", LayoutPictures::DeleteGlyph(), {44, 42}},
        {"move", LayoutPictures::MoveGlyph(), {42, 38}},
        {"run", LayoutPictures::RunGlyph(), {47, 29}},
        {"window icon", LayoutPictures::WindowIcon(), {32, 32}},
        {"program icon", LayoutPictures::ProgramIcon(), {32, 32}},
    };
    for (const auto& row : pictures) {
        EXPECT_EQ(row.picture.size(), row.size) << row.name;
        EXPECT_EQ(row.picture.colorCount(), 16) << row.name;
    }
    EXPECT_NE(LayoutPictures::WindowIcon(), LayoutPictures::ProgramIcon());
}

TEST_F(LayoutTest, ObjectAndAccessibleNamesLetToolsFindEveryControl) {
    for (const auto& row : layout) {
        auto* control = window->findChild<QWidget*>(row.name);
        ASSERT_NE(control, nullptr) << row.name;
        const QString expected =
            row.text.empty() || qobject_cast<TEdit*>(control) || qobject_cast<TMemo*>(control)
                ? QString::fromLatin1(row.name)
                : QString::fromStdU16String(row.text);
        EXPECT_EQ(control->accessibleName(), expected) << row.name;
    }
}

TEST_F(LayoutTest, ListsHaveAnItemHeightOf18AndMemosBothScrollBars) {
    for (QListWidget* list :
         std::initializer_list<QListWidget*>{window->FileListBox1, window->DirectoryListBox1}) {
        list->addItem("a.txt");
        EXPECT_EQ(list->sizeHintForRow(0), 18) << list->objectName().toStdString();
    }
    for (QComboBox* combo :
         std::initializer_list<QComboBox*>{window->FilterComboBox1, window->DriveComboBox1}) {
        EXPECT_FALSE(combo->isEditable());
        combo->addItem("c:");
        EXPECT_EQ(combo->view()->sizeHintForRow(0), 18);
    }
    for (TMemo* memo : {window->Memo1, window->Memo2}) {
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
}

} // namespace
