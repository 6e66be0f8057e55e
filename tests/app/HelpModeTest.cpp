// Help mode: every control explains itself and does nothing else; in normal mode the controls
// without an action of their own show nothing.
#include "MainWindowFixture.h"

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

#include <functional>
#include <vector>

namespace {

// Where a click lands and how it is made.
enum class Panel { None, FromTo, Editor2 };

// Each row is used by both table tests: the help mode test clicks every row and expects exactly
// its notice, while the normal mode test clicks only the rows marked true in the last column.
struct ClickRow {
    const char* control;
    Panel panel;         // the panel shown first, so the control can be reached
    std::u16string help; // the notice in help mode
    bool nothingInNormalMode;
};

// Everything a click could change besides the notices it shows.
struct WindowSnapshot {
    std::int16_t helpMode, fileListTouched, pendingOperation;
    std::string editorFileName;
    bool fromToShown, editor2Shown, windowShown;
    std::string label9, edit1, edit2, edit3, edit4, memo1, memo2;

    // The values are matched to the members by position alone. The last seven are all strings, so
    // two of them swapped would still compile; keep this list in the order of the declarations
    // above.
    static WindowSnapshot of(const TForm1& window) {
        return {MainWindowState::HelpMode,
                MainWindowState::FileListTouched,
                MainWindowState::PendingOperation,
                MainWindowState::EditorFileName,
                window.FNB->isVisible(),
                window.editor2->isVisible(),
                window.isVisible(),
                window.Label9->Caption(),
                window.Edit1->Text(),
                window.Edit2->Text(),
                window.Edit3->Text(),
                window.Edit4->Text(),
                window.Memo1->Text(),
                window.Memo2->Text()};
    }
    // The comparison goes member by member. A member added at the end of the struct but not filled
    // in by of() would be empty in both snapshots and so would always compare equal.
    bool operator==(const WindowSnapshot&) const = default;
};

// clang-format off
const std::vector<ClickRow> clicks{
    {"Form1", Panel::None, u"すごく便利になってきました・・はずです", true},
    {"Label4", Panel::None, u"ドライブを選択します", true},
    {"Label2", Panel::None, u"ディレクトリーを選択します", true},
    {"Label3", Panel::None, u"ファィル用フィルターを選択します", true},
    {"Label1", Panel::None, u"ファイル名を選択します", true},
    {"Label5", Panel::None, u"システムエラーが好きな方はいませんか？", true},
    {"DriveComboBox1", Panel::None, u"リンクは　DirectoryListBox1.Drive :=  DriveComboBox1.Drive", true},
    {"DirectoryListBox1", Panel::None, u"リンクは　FileListBox1.Directory := DirectoryListBox1.Directory", true},
    {"FilterComboBox1", Panel::None, u"リンク方法は　FilelistBox1.Mask := FilterComboBox1.Mask", true},
    {"BitBtn2", Panel::None, u"通常モードでｖｅＫＯ７4を終了させます", false},
    {"Label6", Panel::None, u"テキストエディターのファイル名", true},
    {"Label10", Panel::Editor2, u"テキストエディターのファイル名", true},
    {"Edit1", Panel::None, u"リンクは Edit1.text := FileListBox1.filename", true},
    {"Edit4", Panel::Editor2, u"リンクは Edit1.text := FileListBox1.filename", true},
    {"Memo1", Panel::None, u"リンクは　LoadFromFile(filename)", true},
    {"Memo2", Panel::Editor2, u"リンクは　LoadFromFile(filename)", true},
    {"read", Panel::None, u"リンクは　loadfromfile(filename) ", false},
    {"save", Panel::None, u"リンクは  memo1.lines.savetofile(filename)", false},
    {"cut", Panel::None, u"リンクは　memo1.CutToClipboard", false},
    {"copy", Panel::None, u"リンクは　memo1.CopyToClipboard", false},
    {"paste", Panel::None, u"リンクは　memo1.PasteFromClipboard", false},
    {"clear", Panel::None, u"リンクは　memo1.clear", false},
    {"edon", Panel::None, u"もうひとつのエディターが開きます", false},
    {"read2", Panel::Editor2, u"リンクは　loadfromfile(filename) ", false},
    {"save2", Panel::Editor2, u"リンクは  memo2lines.savetofile(filename)", false},
    {"cut2", Panel::Editor2, u"リンクは　memo2.cuttoClipboard", false},
    {"copy2", Panel::Editor2, u"リンクは　memo2.CopyToClipboard", false},
    {"paste2", Panel::Editor2, u"リンクは　memo2.PasteFromClipboard", false},
    {"clear2", Panel::Editor2, u"リンクは　memo2.clear", false},
    {"edon2", Panel::Editor2, u"このエディターが閉じます", false},
    {"GroupBox2", Panel::None, u"ファイル操作はデモのユニットから借りてきました", true},
    {"SpeedButton1", Panel::None, u"リンクは　CopyFile(fromFile,toFile)", false},
    {"SpeedButton2", Panel::None, u"リンクは　DeleteFile(Filename)", false},
    {"SpeedButton3", Panel::None, u"リンクは　MoveFile(fromFile,toFile)", false},
    {"SpeedButton4", Panel::None, u"リンクは　ExecuteFile(Edit2.text,\" \",Directory,SW_SHOW)", false},
    {"BitBtn4", Panel::FromTo, u"リンクは　FileListbox1.UpDate", false},
};
// clang-format on

class HelpModeTest : public MainWindowFixture {
protected:
    // Sets both panels on each call, so at most one is shown, and Panel::None hides whatever the
    // row before had opened.
    void show(Panel panel) {
        window->FNB->SetVisible(panel == Panel::FromTo);
        window->editor2->SetVisible(panel == Panel::Editor2);
    }

    // A click where the user makes it: a combo box's choice, anything else by the mouse. The
    // group boxes are clicked on their frame, away from their controls.
    void clickOn(const char* name) {
        // Form1 is the window itself, and findChild searches only below the window, so it would
        // not be found by name like the other rows.
        if (std::string(name) == "Form1") {
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(300, 140));
            return;
        }
        auto* control = window->findChild<QWidget*>(name);
        // A failed ASSERT leaves only clickOn, not the test that called it. The test goes on
        // without a click having been made.
        ASSERT_NE(control, nullptr) << name;
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // The added entry makes sure that index 0 exists. The signal is emitted by hand
            // because Qt sends activated only for a choice made by the user, not for one set from
            // code.
            combo->addItem("entry");
            emit combo->activated(0);
        } else if (auto* list = qobject_cast<QAbstractItemView*>(control)) {
            // Lists and memos are scroll areas, whose mouse events arrive at the viewport; a click
            // sent to the outer widget would not reach the handling of the contents.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
            QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        } else if (qobject_cast<TGroupBox*>(control) != nullptr) {
            // The point is 4 pixels from the left edge and 4 above the bottom: in a box 100 pixels
            // high it is (4, 96).
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() - 4));
        } else {
            click(control);
        }
    }

    // This toggles rather than switches on, so a second call returns to normal mode. The notice
    // shown by the switch itself is dropped, so that the checks that follow see only what comes
    // after it.
    void switchHelpMode() {
        click(window->BitBtn1);
        recorder.Clear();
    }
};

TEST_F(HelpModeTest, EveryControlClickedInHelpModeShowsItsNoticeAndChangesNothingElse) {
    for (const auto& row : clicks) {
        SCOPED_TRACE(row.control);
        show(row.panel);
        // Written directly instead of by pressing BitBtn1, so no notice of the switch is shown.
        // The snapshot comes after this and after show(), so neither the mode nor the chosen panel
        // counts as a change made by the click.
        MainWindowState::HelpMode = 1;
        const auto before = WindowSnapshot::of(*window);
        recorder.Clear();
        clickOn(row.control);
        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{cp932(row.help)});
        // The limit counts bytes, not characters. In code page 932 a full-width character takes
        // two: the notice of "clear" has five of them and 11 plain letters and signs, so 5 * 2 +
        // 11 = 21 bytes.
        EXPECT_LE(cp932(row.help).size(), 63u);
        EXPECT_TRUE(WindowSnapshot::of(*window) == before);
    }
}

TEST_F(HelpModeTest, InNormalModeTheControlsWithoutAnActionShowNothing) {
    for (const auto& row : clicks) {
        // The skipped rows have an action of their own in normal mode, so a click on them may
        // change the snapshot or show something else.
        if (!row.nothingInNormalMode)
            continue;
        SCOPED_TRACE(row.control);
        show(row.panel);
        // The snapshot is taken anew for each row, after show(), because all rows share one window
        // and the panel may differ from the row before.
        const auto before = WindowSnapshot::of(*window);
        recorder.Clear();
        clickOn(row.control);
        EXPECT_TRUE(recorder.Notices().empty());
        EXPECT_TRUE(WindowSnapshot::of(*window) == before);
    }
}

TEST_F(HelpModeTest, HelpTwiceSwitchesOnAndBackToNormalMode) {
    // The button is clicked directly here, since switchHelpMode() would clear the very notices
    // this test compares.
    click(window->BitBtn1);
    EXPECT_EQ(MainWindowState::HelpMode, 1);
    click(window->BitBtn1);
    EXPECT_EQ(MainWindowState::HelpMode, 0);
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::string>{cp932(u"ヘルプモード"), cp932(u"通常モード")}));
}

// The frame has no row in the table because it shows the same text in both modes: it neither
// explains itself in help mode nor stays silent in normal mode.
TEST_F(HelpModeTest, TheFirstEditorsFrameShowsTheSignatureInBothModes) {
    for (const std::int16_t mode : {0, 1}) {
        MainWindowState::HelpMode = mode;
        recorder.Clear();
        clickOn("editor");
        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"WXP52940 kelvoro."}) << mode;
    }
}

TEST_F(HelpModeTest, TheCloseButtonClosesOnlyInNormalMode) {
    // Help mode has to be tried first: the click in normal mode closes the window, and nothing
    // could be tried on it after that.
    switchHelpMode();
    click(window->BitBtn2);
    EXPECT_TRUE(window->isVisible());
    switchHelpMode();
    click(window->BitBtn2);
    // The second switchHelpMode() cleared the recorder, so this covers only the click that closes
    // the window and not the explanation shown in help mode.
    EXPECT_TRUE(recorder.Notices().empty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(HelpModeTest, TheSystemsCloseRequestClosesInHelpModeToo) {
    switchHelpMode();
    // Calling close() goes past BitBtn2 and its handler, so the help mode that holds the button
    // back has no say here.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(recorder.Notices().empty());
}

TEST_F(HelpModeTest, TheFileListsClickArmsTheResizeNoticeInEitherMode) {
    for (const std::int16_t mode : {0, 1}) {
        // Each mode needs a new window, because the click leaves FileListTouched at 1 and the
        // check before it expects 0. The old window is destroyed first, so that two never exist at
        // the same time.
        window.reset();
        window = TForm1::Create();
        window->show();
        // The mode is set only after the new window has been created, so nothing done at creation
        // can overwrite it.
        MainWindowState::HelpMode = mode;
        recorder.Clear();
        EXPECT_EQ(MainWindowState::FileListTouched, 0);
        clickOn("FileListBox1");
        EXPECT_EQ(MainWindowState::FileListTouched, 1);
        // The flag is set in both modes, but only help mode adds a notice; in mode 0 the list of
        // texts has to be empty.
        const std::vector<std::string> expected =
            mode == 1 ? std::vector<std::string>{cp932(
                            u"リンク方法は　FilterCombobox1.filelist:= filelistBox1")}
                      : std::vector<std::string>{};
        EXPECT_EQ(recorder.Texts(), expected) << mode;
    }
}

TEST_F(HelpModeTest, NotInHelpModeExplainsAndStillClosesThePanel) {
    window->FNB->SetVisible(true);
    switchHelpMode();
    click(window->BitBtn5);
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{cp932(u"ぐわっち")});
    // BitBtn5 differs from the other buttons in help mode: it shows its notice and still does its
    // work, whereas BitBtn4 leaves the panel open.
    EXPECT_FALSE(window->FNB->isVisible());
    EXPECT_EQ(MainWindowState::HelpMode, 1);
}

TEST_F(HelpModeTest, ThePanelsBigLabelShowsANoticeInBothModes) {
    window->FNB->SetVisible(true);
    // This click is made in normal mode, and switchHelpMode() then drops its notice; the next test
    // checks that text.
    click(window->Label9);
    switchHelpMode();
    recorder.Clear();
    click(window->Label9);
    // An ASSERT, because the lines below read element 0, which does not exist if no notice was
    // shown.
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_EQ(recorder.Texts()[0], cp932(u"開発ツールはファイルの扱いが苦手なんです"));
    EXPECT_LE(recorder.Texts()[0].size(), 60u);
    EXPECT_EQ(window->Label9->Caption(), "(..)");
}

TEST_F(HelpModeTest, ThePanelsBigLabelInNormalModeSaysNothingHappened) {
    window->FNB->SetVisible(true);
    click(window->Label9);
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{cp932(u"緊急事態が発生しませんでした。")});
}

TEST_F(HelpModeTest, ControlsWithoutAClickHandlerDoNothingInEitherMode) {
    window->FNB->SetVisible(true);
    for (const std::int16_t mode : {0, 1}) {
        MainWindowState::HelpMode = mode;
        // The list's type is spelled out because the four controls have different classes, from
        // which the compiler could not deduce one common type.
        for (QWidget* control : std::initializer_list<QWidget*>{window->Label7, window->Label8,
                                                                window->Edit2, window->Edit3})
            click(control);
        QTest::mouseClick(window->FNB, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseClick(window->GroupBox1, Qt::LeftButton, {}, QPoint(4, 108));
    }
    window->FNB->SetVisible(false);
    window->editor2->SetVisible(true);
    QTest::mouseClick(window->editor2, Qt::LeftButton, {}, QPoint(300, 212));
    // The recorder is not cleared anywhere in this test, so one check at the end covers all the
    // clicks above.
    EXPECT_TRUE(recorder.Notices().empty());
}

TEST_F(HelpModeTest, APanelOpenedBeforeHelpModeStaysOpenAndOkOnlyExplains) {
    window->FNB->SetVisible(true);
    // The panel is opened before the switch, so the check that follows shows that entering help
    // mode does not itself hide it.
    switchHelpMode();
    EXPECT_TRUE(window->FNB->isVisible());
    click(window->BitBtn4);
    EXPECT_TRUE(window->FNB->isVisible());
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{cp932(u"リンクは　FileListbox1.UpDate")});
}

} // namespace
