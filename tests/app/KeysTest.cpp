// Enter, Esc and Tab in the main window.
#include "MainWindowFixture.h"

#include "browser/TDirectoryListBox.h"
#include "browser/TFileListBox.h"
#include "editor/TMemo.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"

#include <vector>

namespace {

// The tests use OK's help notice as a probe: in help mode a press of OK leaves exactly this text
// in the recorder and the panel open, so presses can be told apart and repeated.
class KeysTest : public MainWindowFixture {
protected:
    // Help mode makes OK say so when it is pressed, and change nothing else.
    const std::string okPressed = cp932(u"リンクは　FileListbox1.UpDate");

    void focus(QWidget* control) {
        // keyClick sends its key to the widget it is given, whether or not that holds the focus.
        // The check below makes sure that the focus really arrived, so the key takes the path it
        // would take for a user.
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control) << control->objectName().toStdString();
    }
};

TEST_F(KeysTest, EnterWithThePanelShownPressesOkFromFieldsAndLists) {
    window->FNB->SetVisible(true);
    MainWindowState::HelpMode = 1;
    // One opening of the panel serves all five names, since OK does not close it in help mode.
    for (const char* name : {"Edit2", "Edit3", "Edit1", "FileListBox1", "DirectoryListBox1"}) {
        SCOPED_TRACE(name);
        recorder.Clear();
        auto* control = window->findChild<QWidget*>(name);
        focus(control);
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{okPressed});
        // Cleared between the two keys, so that each has to press OK by itself. Qt::Key_Return is
        // the main Enter key and Qt::Key_Enter the one on the keypad.
        recorder.Clear();
        QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(recorder.Texts(), std::vector<std::string>{okPressed});
    }
}

TEST_F(KeysTest, EnterWithThePanelHiddenPressesNothing) {
    MainWindowState::HelpMode = 1;
    for (const char* name : {"Edit1", "FileListBox1", "DirectoryListBox1", "FilterComboBox1"}) {
        auto* control = window->findChild<QWidget*>(name);
        focus(control);
        QTest::keyClick(control, Qt::Key_Return);
    }
    // Nothing is cleared in the loop, so a single press from any of the controls would be seen
    // here.
    EXPECT_TRUE(recorder.Notices().empty());
}

TEST_F(KeysTest, EnterWithAModifierOrEscPressesNothing) {
    window->FNB->SetVisible(true);
    MainWindowState::HelpMode = 1;
    focus(window->Edit2);
    QTest::keyClick(window->Edit2, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(window->Edit2, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(window->Edit2, Qt::Key_Escape);
    focus(window->BitBtn5);
    // BitBtn5 has the focus, so Esc would be most likely to press it here. A press would show its
    // notice and hide the panel, and the two checks below would each catch that.
    QTest::keyClick(window->BitBtn5, Qt::Key_Escape);
    EXPECT_TRUE(recorder.Notices().empty());
    EXPECT_TRUE(window->FNB->isVisible());
}

TEST_F(KeysTest, EnterPressesTheFocusedButtonRatherThanOk) {
    window->FNB->SetVisible(true);
    focus(window->BitBtn1);
    QTest::keyClick(window->BitBtn1, Qt::Key_Return);
    // The test starts in normal mode, so a press of BitBtn1 is seen as the mode going from 0 to 1.
    EXPECT_EQ(MainWindowState::HelpMode, 1);
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{cp932(u"ヘルプモード")});
    recorder.Clear();
    focus(window->BitBtn5);
    QTest::keyClick(window->BitBtn5, Qt::Key_Return);
    // Help mode is now on, where OK would have explained itself; getting BitBtn5's own text shows
    // which of the two was pressed.
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{cp932(u"ぐわっち")});
    EXPECT_FALSE(window->FNB->isVisible());
}

TEST_F(KeysTest, EnterInAMemoStartsANewLineEvenWithThePanelShown) {
    window->FNB->SetVisible(true);
    MainWindowState::HelpMode = 1;
    focus(window->Memo1);
    QTest::keyClicks(window->Memo1, "ab");
    QTest::keyClick(window->Memo1, Qt::Key_Return);
    QTest::keyClicks(window->Memo1, "c");
    // Text() gives a line break as carriage return and line feed, so the three letters come back
    // as five characters. The memo has to be empty at the start for this to match.
    EXPECT_EQ(window->Memo1->Text(), "ab\r\nc");
    EXPECT_TRUE(recorder.Notices().empty());
}

TEST_F(KeysTest, TabFollowsTheTabOrderAlsoIntoCoveredControls) {
    window->FNB->SetVisible(true);
    focus(window->FileListBox1);
    std::vector<std::string> visited;
    for (int i = 0; i < 19; ++i) {
        // The name is noted before Tab is pressed, so the list begins with FileListBox1, and the
        // nineteenth Tab leaves BitBtn5 and returns to the start.
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The browser's controls stay in the cycle although the panel covers them, since Qt skips
    // hidden widgets but not covered ones. That is why the controls of the hidden editor2 are
    // missing. Tab also has to leave Memo1 instead of typing a tab into it.
    const std::vector<std::string> expected{"FileListBox1",
                                            "DirectoryListBox1",
                                            "FilterComboBox1",
                                            "DriveComboBox1",
                                            "BitBtn1",
                                            "BitBtn2",
                                            "Memo1",
                                            "cut",
                                            "copy",
                                            "paste",
                                            "clear",
                                            "read",
                                            "save",
                                            "Edit1",
                                            "edon",
                                            "Edit2",
                                            "Edit3",
                                            "BitBtn4",
                                            "BitBtn5"};
    EXPECT_EQ(visited, expected);
    // Round again to the first, and back with Shift+Tab.
    EXPECT_EQ(QApplication::focusWidget(), window->FileListBox1);
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the modifier still set.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->BitBtn5);
}

} // namespace
