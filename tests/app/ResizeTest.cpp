// The resize notice: nothing before the file list's first click, once per size change after.
#include "MainWindowFixture.h"

#include "browser/TFileListBox.h"
#include "editor/TMemo.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TForm.h"
#include "toolkit/TGroupBox.h"

#include <QCoreApplication>

#include <chrono>
#include <vector>

namespace {

class ResizeTest : public MainWindowFixture {
protected:
    const std::string ouch = cp932(u"きゃあ～～");

    // The size counts as settled as soon as the events at hand are through, so nothing here
    // waits out the program's quarter second.
    void SetUp() override {
        MainWindowFixture::SetUp();
        window->SetResizeSettleTime(std::chrono::milliseconds(0));
        settle();
    }

    // Lets a size change settle, as it does when the user lets go of the border: the size
    // changes waiting are delivered, then the settle timer runs out.
    void settle() {
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // A border drag that arrives in many steps, all before the size has settled.
    void drag(QSize from, QSize to) {
        for (int step = 1; step <= 8; ++step)
            window->resize(from + (to - from) * step / 8);
    }

    void touchFileList() {
        QTest::mouseClick(window->FileListBox1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(MainWindowState::FileListTouched, 1);
    }
};

TEST_F(ResizeTest, BeforeTheFileListIsClickedResizingShowsNothing) {
    drag(window->size(), QSize(700, 480));
    settle();
    window->showMaximized();
    settle();
    window->showNormal();
    settle();
    EXPECT_TRUE(recorder.Notices().empty());
}

TEST_F(ResizeTest, AfterTheFirstClickEverySizeChangeShowsTheNoticeOnce) {
    touchFileList();
    drag(window->size(), QSize(700, 480));
    settle();
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{ouch});
    drag(window->size(), QSize(660, 300));
    settle();
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{ouch, ouch}));
}

TEST_F(ResizeTest, InHelpModeTooAndNotForASizeThatEndsWhereItBegan) {
    click(window->BitBtn1);
    touchFileList();
    recorder.Clear();
    window->resize(800, 500);
    settle();
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{ouch});
    recorder.Clear();
    window->resize(810, 500);
    window->resize(800, 500);
    settle();
    EXPECT_TRUE(recorder.Notices().empty());
}

TEST_F(ResizeTest, MinimisingShowsNothing) {
    touchFileList();
    window->showMinimized();
    settle();
    window->showNormal();
    settle();
    EXPECT_TRUE(recorder.Notices().empty());
}

TEST_F(ResizeTest, EnlargingUncoversTheFirstEditorWithoutMovingAnyControl) {
    const QRect memo = window->Memo1->geometry();
    const QRect list = window->FileListBox1->geometry();
    window->resize(640, 449);
    settle();
    EXPECT_TRUE(window->rect().contains(window->editor->geometry()));
    EXPECT_EQ(window->Memo1->geometry(), memo);
    EXPECT_EQ(window->FileListBox1->geometry(), list);
}

} // namespace
