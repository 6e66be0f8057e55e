#include "toolkit/ProgressBoxSink.h"

#include "toolkit/CloseRequests.h"
#include "toolkit/LongWork.h"
#include "toolkit/ProgressBox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

ProgressBoxSink::ProgressBoxSink() = default;
ProgressBoxSink::~ProgressBoxSink() = default;

void ProgressBoxSink::Begin(std::string_view fromFile, std::string_view toFile,
                            std::int64_t total) {
    const std::lock_guard lock(mutex_);
    report_ = Report{true, platform::Text(fromFile), platform::Text(toFile), total, 0};
}

ProgressCourse ProgressBoxSink::Advance(std::int64_t done) {
    {
        const std::lock_guard lock(mutex_);
        report_.done = done;
    }
    return LongWork::StopAsked() ? ProgressCourse::Stop : ProgressCourse::GoOn;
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
    // The window manager's close of the main window would be dropped while the box blocks it.
    const CloseRequests closeRequests;
    const auto started = std::chrono::steady_clock::now();
    QEventLoop loop;
    std::unique_ptr<ProgressBox> box;
    QTimer refresh;
    refresh.setInterval(RefreshEvery);
    QObject::connect(&refresh, &QTimer::timeout, &loop, [&] {
        const Report now = report();
        if (box) {
            box->SetDone(now.done);
        } else if (now.begun && std::chrono::steady_clock::now() - started >= ShowAfter) {
            box = std::make_unique<ProgressBox>(QApplication::activeWindow(), now.fromFile,
                                                now.toFile, now.total);
            box->SetDone(now.done);
            QObject::connect(box.get(), &ProgressBox::CancelAsked, &loop, [] { LongWork::Stop(); });
            box->show();
            box_ = box.get();
        }
    });
    refresh.start();
    // The copy's end wakes the loop through the event dispatcher's wake-up, which any thread may
    // call; nothing else of the window system is touched from the copy's thread.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    completion.WhenFinished([dispatcher] { dispatcher->wakeUp(); });
    // Until the box stands, input waits: nothing else would keep it from the main window.
    while (!completion.Finished())
        loop.processEvents((box ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) |
                           QEventLoop::WaitForMoreEvents);
    box_ = nullptr;
}
