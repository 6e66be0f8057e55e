// The progress box of a long copy: while the copy runs on its own thread, the window's thread
// keeps serving its events; the box comes only when the copy takes a while, shows the names and
// the bytes done of the total, and each way the user has of closing it, or the main window,
// stops the copy.
#include "toolkit/ProgressBox.h"
#include "platform/CodePage932.h"
#include "support/ManualClock.h"
#include "toolkit/ApplicationTitle.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/ProgressBoxSink.h"
#include "toolkit/QtText.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TForm.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <semaphore>
#include <thread>

namespace {

using namespace std::chrono_literals;

QString qt(std::u16string_view text) {
    return QtText::ToQt(platform::CodePage932::encode(text));
}

constexpr std::int64_t Chunk = 8192;

// What the copy's stand-in met: how many chunks it reported, whether it was told to stop.
struct Copied {
    int reports = 0;
    bool stopped = false;
};

// A copy's stand-in on a thread of its own, while the test's thread waits in the sink as the
// window's thread does. The time the sink sees is a manual clock: the copy reports a chunk only
// when the test lets it, so the test says how far the copy has come when the clock passes the
// box's delay, and nothing waits that delay out.
class ProgressBoxTest : public testing::Test {
protected:
    // Runs the copy. Once it has begun, meanwhile runs on the test's thread (inside the sink's
    // waiting loop) with the copy held; afterwards the copy reports its other chunks at once,
    // until it is stopped or has reported every one. Returns once the copy is over.
    Copied copy(int chunks, std::function<void()> meanwhile) {
        WorkCompletion completion;
        Copied copied;
        released = false;
        reported = 0;
        std::thread worker([&] {
            sink.Begin("C:\\TMP\\SRC.BIN", platform::CodePage932::encode(u"D:\\日本\\DEST.BIN"),
                       chunks * Chunk);
            for (int chunk = 1; chunk <= chunks; ++chunk) {
                if (!released)
                    allowed.acquire();
                copied.reports = chunk;
                const ProgressCourse course = sink.Advance(chunk * Chunk);
                reported = chunk;
                if (course == ProgressCourse::Stop) {
                    copied.stopped = true;
                    break;
                }
            }
            running = false;
            sink.End();
            completion.Finish();
        });
        running = true;
        QTimer::singleShot(0, qApp, [&] {
            meanwhile();
            released = true;
            allowed.release();
        });
        sink.Await(completion);
        worker.join();
        return copied;
    }

    // From meanwhile: lets the copy report chunks more and returns once it has.
    void report(int chunks) {
        const int target = reported + chunks;
        allowed.release(chunks);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reported >= target || !running; }));
    }

    // From meanwhile: returns once the box stands, false when it never comes.
    bool boxShown() {
        return QTest::qWaitFor([&] { return sink.Box() != nullptr && sink.Box()->isVisible(); });
    }

    ManualClock clock;
    ProgressBoxSink sink;
    std::atomic<bool> running{false};
    std::atomic<bool> released{false};
    std::atomic<int> reported{0};
    std::counting_semaphore<> allowed{0};
};

// The sink looks at the clock about every RefreshEvery; this many of them without a box show
// that it stays away.
constexpr auto SeveralRefreshes = 4 * ProgressBoxSink::RefreshEvery;

TEST_F(ProgressBoxTest, AQuickCopyShowsNothing) {
    bool boxSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { boxSeen = boxSeen || sink.Box() != nullptr; });
    watch.start(5);
    const Copied copied = copy(3, [&] {
        report(2);
        clock.pass(ProgressBoxSink::ShowAfter - 1ms);
        QTest::qWait(static_cast<int>(SeveralRefreshes.count()));
    });
    EXPECT_EQ(copied.reports, 3);
    EXPECT_FALSE(copied.stopped);
    EXPECT_FALSE(boxSeen);
    EXPECT_EQ(sink.Box(), nullptr);
}

TEST_F(ProgressBoxTest, ALongCopyShowsNamesAndBytesOverEveryWindowUntilItEnds) {
    struct {
        bool shown = false, modal = false, copying = false;
        QString caption, from, to, bytes, cancel;
        int bar = -1;
        QStringList faces;
    } seen;
    const Copied copied = copy(40, [&] {
        report(5);
        clock.pass(ProgressBoxSink::ShowAfter);
        if (!boxShown())
            return;
        ProgressBox* box = sink.Box();
        seen.shown = box->isVisible();
        seen.modal = box->windowModality() == Qt::ApplicationModal;
        seen.copying = running;
        seen.caption = box->windowTitle();
        seen.from = box->FromText();
        seen.to = box->ToText();
        seen.bytes = box->BytesText();
        seen.bar = box->BarValue();
        seen.cancel = box->CancelButton()->text();
        for (const QLabel* label : box->findChildren<QLabel*>())
            seen.faces.append(QFontInfo(label->font()).family());
    });
    EXPECT_EQ(copied.reports, 40);
    EXPECT_FALSE(copied.stopped);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.copying);
    EXPECT_EQ(seen.caption, QtText::ToQt(ApplicationTitle::NoticeCaption()));
    EXPECT_EQ(seen.from, QStringLiteral("C:\\TMP\\SRC.BIN"));
    EXPECT_EQ(seen.to, qt(u"D:\\日本\\DEST.BIN"));
    // Some chunk between the first and the last, in the box's own words.
    const QString total = qt(u" / 327,680 バイト");
    ASSERT_TRUE(seen.bytes.endsWith(total)) << seen.bytes.toStdString();
    const qint64 done = seen.bytes.chopped(total.size()).remove(QLatin1Char(',')).toLongLong();
    EXPECT_GT(done, 0);
    EXPECT_LT(done, 40 * Chunk);
    EXPECT_EQ(done % Chunk, 0);
    EXPECT_NEAR(seen.bar, done * 1000 / (40 * Chunk), 1);
    EXPECT_EQ(seen.cancel, QStringLiteral("Cancel"));
    // The names, the bytes and the captions all in the program's face, as the main window.
    ASSERT_EQ(seen.faces.size(), 5);
    for (const QString& face : seen.faces)
        EXPECT_EQ(face, QStringLiteral("IPAGothic"));
    EXPECT_EQ(sink.Box(), nullptr);
}

// The window's thread serves its events from the start of the copy, before the box and with
// it; only a form's own timer (the settled size) waits until the copy is over.
TEST_F(ProgressBoxTest, EventsAreServedThroughoutButAFormsTimerWaits) {
    TForm form;
    form.resize(300, 200);
    form.SetResizeSettleTime(20ms);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    int resizes = 0;
    QObject::connect(&form, &TForm::Resize, [&] { ++resizes; });
    std::vector<bool> servedWhileCopying;
    // Longer than the form's settle time.
    const auto settle = [] { QTest::qWait(100); };

    const Copied copied = copy(50, [&] {
        report(2);
        servedWhileCopying.push_back(running);
        form.resize(320, 210);
        settle();
        servedWhileCopying.push_back(running);
        clock.pass(ProgressBoxSink::ShowAfter);
        if (!boxShown())
            return;
        servedWhileCopying.push_back(running);
        report(10);
        settle();
        servedWhileCopying.push_back(running);
    });

    EXPECT_EQ(copied.reports, 50);
    EXPECT_EQ(servedWhileCopying, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(resizes, 0) << "the form's handler ran in the middle of the copy";
    QTest::qWait(200);
    EXPECT_EQ(resizes, 1);
}

// Cancel (clicked, or Enter or Space while it has the focus), Esc and the window manager's
// close all stop the copy; the box goes at once, while the copy undoes its work.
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
        {"Enter on Cancel",
         [](ProgressBox& box) { QTest::keyClick(box.CancelButton(), Qt::Key_Return); }},
        {"keypad Enter on Cancel",
         [](ProgressBox& box) { QTest::keyClick(box.CancelButton(), Qt::Key_Enter); }},
        {"Space on Cancel",
         [](ProgressBox& box) { QTest::keyClick(box.CancelButton(), Qt::Key_Space); }},
        {"Esc", [](ProgressBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"closed by the window manager", [](ProgressBox& box) { box.close(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool cancelFocused = false;
        bool standsAfterwards = false;
        const Copied copied = copy(200, [&] {
            report(3);
            clock.pass(ProgressBoxSink::ShowAfter);
            if (!boxShown())
                return;
            ProgressBox* box = sink.Box();
            if (!QTest::qWaitForWindowExposed(box))
                return;
            cancelFocused = box->focusWidget() == box->CancelButton();
            row.close(*box);
            standsAfterwards = box->isVisible();
        });
        EXPECT_TRUE(cancelFocused);
        EXPECT_TRUE(copied.stopped);
        EXPECT_LT(copied.reports, 200);
        // The box goes at once; the copy discards what it wrote behind it.
        EXPECT_FALSE(standsAfterwards);
        EXPECT_EQ(sink.Box(), nullptr);
    }
}

// A form closed during a copy, before the box or with it, stops the copy first, as Cancel does,
// and closes once the copy is over.
TEST_F(ProgressBoxTest, AFormClosedDuringTheCopyStopsItThenCloses) {
    const bool quitOnLastWindow = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    for (const bool withTheBox : {false, true}) {
        SCOPED_TRACE(withTheBox ? "with the box" : "before the box");
        TForm form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        bool openRightAfter = false;
        const Copied copied = copy(200, [&] {
            report(3);
            if (withTheBox) {
                clock.pass(ProgressBoxSink::ShowAfter);
                if (!boxShown())
                    return;
            }
            form.close();
            openRightAfter = form.isVisible();
        });
        EXPECT_TRUE(copied.stopped);
        EXPECT_TRUE(openRightAfter);
        EXPECT_TRUE(form.isVisible()) << "closed before the copy was over";
        QCoreApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
    }
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
}

// What no modal box blocks, a control's action asked for through the accessibility bus, starts
// no handler in the middle of a copy, before the box or with it; outside a copy it does.
TEST_F(ProgressBoxTest, AControlsActionAskedForDuringTheCopyRunsNoHandler) {
    TForm form;
    TBitBtn button(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    int handled = 0;
    QObject::connect(&button, &QPushButton::clicked,
                     [&] { FailureDisplay::Run([&] { ++handled; }); });
    const auto press = [&] {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    bool boxSeen = false;
    // The press comes as an animated click, a moment after it is asked for: the copy goes on
    // for longer.
    const auto pressAndSettle = [&] {
        press();
        QTest::qWait(300);
    };

    const Copied copied = copy(100, [&] {
        report(3);
        pressAndSettle();
        clock.pass(ProgressBoxSink::ShowAfter);
        boxSeen = boxShown();
        pressAndSettle();
    });

    EXPECT_EQ(copied.reports, 100);
    EXPECT_TRUE(boxSeen);
    QTest::qWait(300);
    EXPECT_EQ(handled, 0);
    press();
    QTest::qWait(300);
    EXPECT_EQ(handled, 1);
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

} // namespace
