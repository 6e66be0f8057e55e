#include "toolkit/ProgressBoxSink.h"

#include "core/ProgressDisplay.h"
#include "platform/Clock.h"
#include "toolkit/CloseRequests.h"
#include "toolkit/InputBarrier.h"
#include "toolkit/LongWork.h"
#include "toolkit/ProgressBox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

void ProgressBoxSink::install() {
    progressSinkSeam.setStandard([]() -> ProgressSink& {
        static ProgressBoxSink box;
        return box;
    });
}

ProgressBoxSink::ProgressBoxSink() = default;
ProgressBoxSink::~ProgressBoxSink() = default;

void ProgressBoxSink::Begin(std::string_view fromFile, std::string_view toFile,
                            std::int64_t total) {
    const std::lock_guard lock(mutex_);
    report_ = Report{true, platform::Text(fromFile), platform::Text(toFile), total, 0};
}

ProgressCourse ProgressBoxSink::Advance(std::int64_t done) {
    const std::lock_guard lock(mutex_);
    report_.done = done;
    // Asked on after it was told to stop: a copy written in place that can no longer stop.
    if (report_.stopTold)
        report_.goesOnToItsEnd = true;
    report_.stopTold = waiting_ != nullptr && waiting_->StopAsked();
    return report_.stopTold ? ProgressCourse::Stop : ProgressCourse::GoOn;
}

void ProgressBoxSink::End() {
    const std::lock_guard lock(mutex_);
    report_.begun = false;
}

ProgressBoxSink::Report ProgressBoxSink::report() const {
    const std::lock_guard lock(mutex_);
    return report_;
}

void ProgressBoxSink::Await(WorkCompletion& completion) {
    QCoreApplication* application = QApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        completion.BlockUntilFinished();
        return;
    }
    const LongWork::Waiting waiting;
    {
        const std::lock_guard lock(mutex_);
        waiting_ = &waiting;
    }
    // The window manager's close of the main window would be dropped while the box blocks it.
    const CloseRequests closeRequests;
    // Input to the windows is dropped from the first moment, as the modal box drops it, but a
    // close is acted on at once.
    InputBarrier barrier(HeldInput::Dropped);
    platform::Clock& clock = platform::clockSeam.get();
    const auto started = clock.now();
    QEventLoop loop;
    std::unique_ptr<ProgressBox> box;
    QTimer refresh;
    refresh.setInterval(RefreshEvery);
    QObject::connect(&refresh, &QTimer::timeout, &loop, [&] {
        const Report now = report();
        if (box) {
            box->SetDone(now.done);
            // The box that went at Cancel comes back for a copy that has to finish.
            if (now.goesOnToItsEnd && box->isHidden()) {
                box->show();
                barrier.LetThrough(box.get());
            }
        } else if (now.begun && clock.now() - started >= ShowAfter) {
            box = std::make_unique<ProgressBox>(QApplication::activeWindow(), now.fromFile,
                                                now.toFile, now.total);
            box->SetDone(now.done);
            // The box goes at once; what the copy wrote is discarded behind it.
            QObject::connect(box.get(), &ProgressBox::CancelAsked, &loop, [&] {
                LongWork::Stop();
                barrier.LetThrough(nullptr);
                box->hide();
            });
            box->show();
            barrier.LetThrough(box.get());
            box_ = box.get();
        }
    });
    refresh.start();
    // The copy's end wakes the loop through the event dispatcher's wake-up, which any thread may
    // call; nothing else of the window system is touched from the copy's thread.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    completion.WhenFinished([dispatcher] { dispatcher->wakeUp(); });
    while (!completion.Finished()) {
        // A window closed before the box came stops the copy at once, with no box to come.
        if (waiting.StopAsked() && box == nullptr)
            refresh.stop();
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    box_ = nullptr;
    const std::lock_guard lock(mutex_);
    waiting_ = nullptr;
}
