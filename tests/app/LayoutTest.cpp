// The main window as the user first sees it: every control of the layout in its container and
// place, with its text, font, colours and visibility, and what the layout's table cannot say by
// itself: the tab cycle, captions that fit, panels that cover the browser.
#include "MainWindowFixture.h"

#include "app/LayoutLook.h"
#include "app/LayoutPictures.h"
#include "app/LayoutTable.h"

#include "browser/TDirectoryListBox.h"
#include "browser/TDriveComboBox.h"
#include "browser/TFileListBox.h"
#include "browser/TFilterComboBox.h"
#include "editor/TMemo.h"
#include "platform/CodePage932.h"
#include "support/DosServices.h"
#include "support/HostDrives.h"
#include "support/TemporaryTree.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"
#include "toolkit/TSpeedButton.h"

#include <QAbstractItemView>
#include <QFontMetrics>

#include <algorithm>
#include <string_view>
#include <utility>

#include <vector>

namespace {

using LayoutTable::Controls;

using LayoutLook::backgroundOf;
using LayoutLook::fontOf;
using LayoutLook::qColour;
using LayoutLook::qName;

// The text a control shows, read through the program's own properties.
std::string textOf(QWidget* control) {
    // The captions and texts come back as code page 932 bytes, not Unicode, so callers compare
    // them with cp932() or decode them first.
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
    // Lists and combo boxes end up here, so their rows in the table match only with an empty
    // caption.
    return {};
}

// Each kind of control draws its letters with a different palette role, so the colour has to be
// read from the right one. The QPushButton test covers both TBitBtn and TSpeedButton.
QPalette::ColorRole fontRole(QWidget* control) {
    if (qobject_cast<QPushButton*>(control) != nullptr)
        return QPalette::ButtonText;
    if (qobject_cast<TLabel*>(control) != nullptr || qobject_cast<TGroupBox*>(control) != nullptr)
        return QPalette::WindowText;
    return QPalette::Text;
}

// The counterpart of fontRole for the surface behind the letters. The two have to sort the
// controls into the same three kinds, or a text colour would be checked with one kind and its
// background with another.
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
    // The chain is a ring of all the window's widgets, so the walk ends on coming back to the
    // first. The test stands at the end of the loop because at the start the control already is
    // the first one.
    do {
        // Tests one bit, so policies that combine Tab with click or wheel focus count too.
        if (control->focusPolicy() & Qt::TabFocus)
            cycle.push_back(control->objectName().toStdString());
        control = control->nextInFocusChain();
    } while (control != first);
    return cycle;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class LayoutTest : public MainWindowFixture {};

// The panels and their contents start hidden; everything else is shown.
bool startsHidden(const LayoutTable::Control& row) {
    // Climbs from the control through its parents. FNB itself is found in the first step and a
    // control standing in it in the second; a chain that reaches Form1 without meeting a panel
    // belongs to a control shown from the start. Every chain in the table has to end at Form1, or
    // the loop would not stop there.
    for (std::string_view name = row.name; name != "Form1"; name = LayoutTable::Find(name).parent)
        if (name == "FNB" || name == "editor2")
            return true;
    return false;
}

TEST_F(LayoutTest, EveryControlStandsInItsContainerAndPlaceWithItsTextFontAndColours) {
    for (const auto& row : Controls) {
        SCOPED_TRACE(std::string(row.name));
        auto* control = window->findChild<QWidget*>(qName(row.name));
        ASSERT_NE(control, nullptr);
        QWidget* container = control->parentWidget();
        EXPECT_EQ(container->objectName(), qName(row.parent));
        EXPECT_EQ(control->geometry(),
                  QRect(row.place.left, row.place.top, row.place.width, row.place.height));
        // The file list's first reading empties the four name fields.
        const std::u16string shown =
            qobject_cast<TEdit*>(control) ? u"" : std::u16string(row.caption);
        if (qobject_cast<TBitBtn*>(control) == nullptr || !row.caption.empty()) {
            EXPECT_EQ(textOf(control), cp932(shown));
        }
        EXPECT_EQ(control->font().family(), fontOf(row.face, row.pixelSize).family());
        EXPECT_EQ(control->font().pixelSize(), row.pixelSize);
        EXPECT_EQ(control->font().bold(), row.bold);
        EXPECT_EQ(control->palette().color(fontRole(control)), qColour(row.text));
        // Labels blend into the surface they stand on; buttons wear the button face; fields
        // and lists the window background.
        EXPECT_EQ(control->palette().color(backgroundRole(control)), backgroundOf(row, *container));
        EXPECT_EQ(control->isVisible(), !startsHidden(row));
    }
}

TEST_F(LayoutTest, TabVisitsTheFocusableControlsInTheirOrderOneContainerAtATime) {
    // The walk starts at FileListBox1, so this control needs the lowest tab number in the table;
    // with any other start the same ring would be listed from a different point and not match.
    const auto cycle = focusCycle(window->FileListBox1);
    std::vector<std::pair<int, std::string>> ordered;
    for (const auto& row : Controls) {
        auto* control = window->findChild<QWidget*>(qName(row.name));
        ASSERT_NE(control, nullptr) << row.name;
        // A negative tab number marks a control that Tab must not reach, so its policy may not
        // contain the Tab bit.
        if (row.tab >= 0)
            ordered.emplace_back(row.tab, std::string(row.name));
        else
            EXPECT_EQ(control->focusPolicy() & Qt::TabFocus, 0) << row.name;
    }
    // Pairs are compared by their first part, so this sorts by tab number; the names would decide
    // only between equal numbers.
    std::ranges::sort(ordered);
    std::vector<std::string> expected;
    for (const auto& [tab, name] : ordered)
        expected.push_back(name);
    EXPECT_EQ(cycle, expected);
    // The comparison above would also hold if table and window lost the same control; the fixed
    // count notices that.
    EXPECT_EQ(cycle.size(), 28u);
    // Tab finishes one container before it enters the next, and never comes back to it.
    std::vector<std::string> containers;
    for (const auto& name : cycle) {
        const std::string container(LayoutTable::Find(name).parent);
        // Only a change of container adds an entry. With containers A, A, B the list becomes A, B;
        // another A after that would already be counted once, and the check fails.
        if (containers.empty() || containers.back() != container) {
            EXPECT_EQ(std::ranges::count(containers, container), 0) << name;
            containers.push_back(container);
        }
    }
}

TEST_F(LayoutTest, EveryCaptionFitsItsControlAndEveryControlItsContainer) {
    for (const auto& row : Controls) {
        auto* control = window->findChild<QWidget*>(qName(row.name));
        ASSERT_NE(control, nullptr) << row.name;
        // Labels wrap their words; the other captions stand on one line. A button's glyph is
        // not counted. "FileListBox" takes 3 pixels more than Label1's width in the plain face;
        // the label sets its letters closer to show it whole, which LookTest checks in pixels.
        const QString caption = QString::fromStdU16String(std::u16string(row.caption));
        const bool captioned = qobject_cast<TLabel*>(control) ||
                               qobject_cast<TGroupBox*>(control) ||
                               qobject_cast<QPushButton*>(control);
        if (captioned && row.name != "Label1") {
            const QFontMetrics metrics(control->font());
            // With word wrap a label's text is broken at the control's width, so too long a text
            // shows in the height. The other captions stay on one line, and too long a text shows
            // in the width.
            const int flags = qobject_cast<TLabel*>(control) ? Qt::TextWordWrap : 0;
            const QRect needed = metrics.boundingRect(control->rect(), flags, caption);
            EXPECT_LE(needed.width(), control->width()) << row.name;
            EXPECT_LE(needed.height(), control->height()) << row.name;
        }
        // Controls standing directly in the window are left out, because the first editor lies
        // below the client area until the window is made taller.
        if (row.parent != "Form1") {
            EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry())) << row.name;
        }
    }
}

TEST_F(LayoutTest, TheWindowStandsAt1And146WithAClientAreaOf640By227InTeal) {
    EXPECT_EQ(window->objectName(), "Form1");
    EXPECT_EQ(window->Caption(), "veKO74");
    EXPECT_EQ(window->windowTitle(), "veKO74");
    EXPECT_EQ(window->pos(), QPoint(1, 146));
    EXPECT_EQ(window->size(), QSize(640, 227));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 128, 128));
    EXPECT_EQ(window->font().family(), "IPAGothic");
    EXPECT_EQ(window->font().pixelSize(), 13);
    EXPECT_FALSE(window->windowIcon().isNull());
    // value(0) gives an invalid size if the icon has no sizes at all, so the check fails instead
    // of reading past the end of the list.
    EXPECT_EQ(window->windowIcon().availableSizes().value(0), QSize(32, 32));
    // Sizeable, with minimise and maximise boxes.
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinMaxButtonsHint ||
                window->windowFlags() == Qt::Window);
    // A window of fixed size has equal minimum and maximum sizes; different ones leave the user
    // room to resize it.
    EXPECT_NE(window->minimumSize(), window->maximumSize());
}

TEST_F(LayoutTest, AtStartTheBrowserRowAndBothGroupsAreInViewAndNoNoticeIsShown) {
    // The recorder has not been cleared since the window was created, so a notice shown during the
    // start would be found here.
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
    // What the mouse finds at the centre of every control of the browser row and both groups,
    // and of their contents, belongs to the panel.
    for (const auto& row : Controls) {
        // The first editor and its contents lie below the client area, where the panel does not
        // reach. The rows that start hidden are the panels themselves and what stands in them.
        if (row.name == "editor" || LayoutTable::Find(row.name).parent == "editor" ||
            startsHidden(row))
            continue;
        auto* covered = window->findChild<QWidget*>(qName(row.name));
        ASSERT_NE(covered, nullptr) << row.name;
        // rect() is in the control's own coordinates while childAt() expects the window's, so the
        // centre of a control inside a group box has to be mapped through its parents.
        const QPoint centre = covered->mapTo(window.get(), covered->rect().center());
        // childAt() returns the innermost visible child at the point, which may be a control on
        // the panel rather than the panel itself; the check therefore accepts both.
        QWidget* found = window->childAt(centre);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found == window->FNB || window->FNB->isAncestorOf(found)) << row.name;
    }
    window->editor2->SetVisible(true);
    // FNB is still shown here, so finding editor2 at FNB's centre proves that the second editor is
    // stacked above it.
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
    // Being the default button is what lets Enter press BitBtn4 from other controls, the behaviour
    // that KeysTest tries out.
    EXPECT_EQ(window->DefaultButton(), window->BitBtn4);
    EXPECT_EQ(window->cut->Kind(), bkCustom);
    // The four sizes all differ and match those of the copy, delete, move and run pictures in the
    // test below, so a picture on the wrong button would show up by its size alone.
    EXPECT_EQ(window->SpeedButton1->Glyph().size(), QSize(42, 37));
    EXPECT_EQ(window->SpeedButton2->Glyph().size(), QSize(44, 42));
    EXPECT_EQ(window->SpeedButton3->Glyph().size(), QSize(42, 38));
    EXPECT_EQ(window->SpeedButton4->Glyph().size(), QSize(47, 29));
}

// A plain TEST without the fixture, since the pictures can be made without a window.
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
        // colorCount() is the size of the colour table, which is 0 for a picture without one.
        // Converting a picture to a direct colour format would therefore fail here, even if it
        // looked the same.
        EXPECT_EQ(row.picture.colorCount(), 16) << row.name;
    }
    // The icons have the same size, so only comparing their contents can tell whether one was used
    // for both.
    EXPECT_NE(LayoutPictures::WindowIcon(), LayoutPictures::ProgramIcon());
}

TEST_F(LayoutTest, ObjectAndAccessibleNamesLetToolsFindEveryControl) {
    for (const auto& row : Controls) {
        auto* control = window->findChild<QWidget*>(qName(row.name));
        ASSERT_NE(control, nullptr) << row.name;
        // Captioned controls are found by what they show; fields, memos and lists by their
        // object name here and by what they are for on the accessibility bus.
        const std::string shown = textOf(control);
        if (shown.empty() || qobject_cast<TEdit*>(control) || qobject_cast<TMemo*>(control))
            continue;
        EXPECT_EQ(control->accessibleName(),
                  QString::fromStdU16String(platform::CodePage932::decode(shown)))
            << row.name;
    }
    EXPECT_EQ(window->BitBtn4->accessibleName(), "OK");
    EXPECT_EQ(window->Label5->accessibleName(), u"A: を選ぶ時は必ずFDをいれてください");
}

TEST_F(LayoutTest, ListsHaveAnItemHeightOf18AndMemosBothScrollBars) {
    // The file list shows a file of the folder it follows; the directory list takes a row.
    TemporaryTree folder;
    folder.addFile("a.txt");
    DosServices services(twoDrives(folder.root()), platform::HostPath(folder.root()));
    const platform::SeamGuard<platform::FileServices> servicesInForce{platform::fileServicesSeam,
                                                                      services};
    window->DirectoryListBox1->SetDirectory("D:\\");
    ASSERT_EQ(window->FileListBox1->Items(), std::vector<std::string>{"a.txt"});
    window->DirectoryListBox1->addItem("a.txt");
    for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{
             window->FileListBox1, window->DirectoryListBox1}) {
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
