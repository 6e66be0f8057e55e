// The progress box of a long copy: it comes only when the copy takes a while, shows the names
// and the bytes done of the total, and each way the user has of closing it stops the copy.
#include "toolkit/ProgressBox.h"
#include "platform/CodePage932.h"
#include "toolkit/ApplicationTitle.h"
#include "toolkit/ProgressBoxSink.h"
#include "toolkit/QtText.h"
#include "toolkit/TBitBtn.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

QString qt(std::u16string_view text) {
    return QtText::ToQt(platform::CodePage932::encode(text));
}

// A sink whose copy has been running for longer than the box waits.
class ProgressBoxTest : public testing::Test {
protected:
    void begin(std::int64_t total) {
        sink.Begin("C:\\TMP\\SRC.BIN", platform::CodePage932::encode(u"D:\\日本\\DEST.BIN"), total);
        std::this_thread::sleep_for(ProgressBoxSink::ShowAfter + std::chrono::milliseconds(20));
    }

    ProgressBoxSink sink;
};

TEST_F(ProgressBoxTest, AQuickCopyShowsNothing) {
    sink.Begin("C:\\A.BIN", "C:\\B.BIN", 100000);
    EXPECT_EQ(sink.Advance(8192), ProgressCourse::GoOn);
    EXPECT_EQ(sink.Box(), nullptr);
    sink.End();
    EXPECT_EQ(sink.Box(), nullptr);
}

TEST_F(ProgressBoxTest, ALongCopyShowsNamesAndBytesOverEveryWindowUntilItEnds) {
    begin(20000);
    EXPECT_EQ(sink.Advance(8192), ProgressCourse::GoOn);
    ProgressBox* box = sink.Box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box->windowTitle(), QtText::ToQt(ApplicationTitle::NoticeCaption()));
    EXPECT_EQ(box->FromText(), QStringLiteral("C:\\TMP\\SRC.BIN"));
    EXPECT_EQ(box->ToText(), qt(u"D:\\日本\\DEST.BIN"));
    EXPECT_EQ(box->BytesText(), qt(u"8,192 / 20,000 バイト"));
    EXPECT_EQ(box->BarValue(), 409);
    EXPECT_EQ(box->CancelButton()->text(), QStringLiteral("Cancel"));

    std::this_thread::sleep_for(ProgressBoxSink::RefreshEvery + std::chrono::milliseconds(5));
    EXPECT_EQ(sink.Advance(20000), ProgressCourse::GoOn);
    EXPECT_EQ(box->BytesText(), qt(u"20,000 / 20,000 バイト"));
    EXPECT_EQ(box->BarValue(), 1000);
    sink.End();
    EXPECT_EQ(sink.Box(), nullptr);
}

// While the box stands, the windows repaint but no timer runs: a handler it would start (the
// main window's settled resize) waits until the copy is over.
TEST_F(ProgressBoxTest, NoTimerRunsInTheMiddleOfACopy) {
    begin(1 << 20);
    bool fired = false;
    QTimer::singleShot(1, [&] { fired = true; });
    ASSERT_EQ(sink.Advance(8192), ProgressCourse::GoOn);
    ASSERT_NE(sink.Box(), nullptr);
    for (int chunk = 2; chunk <= 4; ++chunk) {
        std::this_thread::sleep_for(ProgressBoxSink::RefreshEvery + std::chrono::milliseconds(5));
        ASSERT_EQ(sink.Advance(chunk * 8192), ProgressCourse::GoOn);
    }
    EXPECT_FALSE(fired);
    sink.End();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fired);
}

TEST_F(ProgressBoxTest, CountsBeyondFourGibibytesAndASourceThatGrew) {
    const struct {
        const char* name;
        std::int64_t total;
        std::int64_t done;
        std::u16string_view bytes;
        int bar;
    } rows[] = {
        {"6 GiB, half done", 6442450944, 3221225472, u"3,221,225,472 / 6,442,450,944 バイト", 500},
        {"grew past its total", 1000, 1500, u"1,500 / 1,500 バイト", 1000},
        {"empty", 0, 0, u"0 / 0 バイト", 1000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProgressBox box(nullptr, "A", "B", row.total);
        box.SetDone(row.done);
        EXPECT_EQ(box.BytesText(), qt(row.bytes));
        EXPECT_EQ(box.BarValue(), row.bar);
    }
}

// Cancel, Esc and the window manager's close all stop the copy; the box stays until the copy
// has undone its work and ends.
TEST_F(ProgressBoxTest, EveryWayOfClosingTheBoxStopsTheCopy) {
    const struct {
        const char* name;
        std::function<void(ProgressBox&)> close;
    } rows[] = {
        {"Cancel clicked",
         [](ProgressBox& box) {
             QTest::mouseClick(box.CancelButton(), Qt::LeftButton, {},
                               box.CancelButton()->rect().center());
         }},
        {"Esc", [](ProgressBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"closed by the window manager", [](ProgressBox& box) { box.close(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        begin(1 << 20);
        ASSERT_EQ(sink.Advance(8192), ProgressCourse::GoOn);
        ProgressBox* box = sink.Box();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        row.close(*box);
        EXPECT_EQ(sink.Advance(16384), ProgressCourse::Stop);
        EXPECT_TRUE(box->isVisible());
        sink.End();
        EXPECT_EQ(sink.Box(), nullptr);
    }
}

} // namespace
