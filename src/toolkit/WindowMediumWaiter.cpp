#include "toolkit/WindowMediumWaiter.h"

#include "platform/Clock.h"
#include "toolkit/CloseRequests.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/InputBarrier.h"
#include "toolkit/LongWork.h"
#include "toolkit/MediumWaitBox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

WindowMediumWaiter& WindowMediumWaiter::Instance() {
    static WindowMediumWaiter waiter;
    return waiter;
}

platform::WaitCourse WindowMediumWaiter::Course() {
    // A copy started by the handler whose wait was given up fails at once too.
    if (refusing_)
        return platform::WaitCourse::Refused;
    QCoreApplication* application = QApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread())
        return platform::WaitCourse::InPlace;
    if (LongWork::Closing())
        return platform::WaitCourse::Refused;
    return platform::WaitCourse::OnWorker;
}

namespace {

// True once a window of the program has been put on the screen: its native window is shown
// only after every control inside it has had its show event.
bool aWindowIsUp() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowHandle() != nullptr &&
            window->windowHandle()->isVisible())
            return true;
    return false;
}

} // namespace

platform::WaitEnd WindowMediumWaiter::Await(platform::MediumJob& job, std::string_view path) {
    if (job.BlockUntilFinishedFor(FirstSlice))
        return platform::WaitEnd::Finished;
    if (!aWindowIsUp()) {
        if (job.BlockUntilFinishedFor(StartSlice - FirstSlice) || !job.Abandon())
            return platform::WaitEnd::Finished;
        deferredAtStart_ = true;
        refusing_ = true;
        QTimer::singleShot(0, QApplication::instance(), [this] {
            deferredAtStart_ = false;
            refusing_ = false;
        });
        return platform::WaitEnd::Cancelled;
    }
    platform::Clock& clock = platform::clockSeam.get();
    const auto started = clock.now() - FirstSlice;
    bool givenUp = false;
    {
        const LongWork::Waiting waiting;
        // The window manager's close of the main window would be dropped while the box blocks it.
        const CloseRequests closeRequests;
        // What the user types or clicks meanwhile is delivered once the medium has answered.
        InputBarrier barrier(HeldInput::Delivered);
        QEventLoop loop;
        std::unique_ptr<MediumWaitBox> box;
        QTimer showing;
        showing.setInterval(std::chrono::milliseconds(40));
        QObject::connect(&showing, &QTimer::timeout, &loop, [&] {
            if (box || clock.now() - started < ShowAfter)
                return;
            box = std::make_unique<MediumWaitBox>(QApplication::activeWindow(), path);
            QObject::connect(box.get(), &MediumWaitBox::CancelAsked, &loop,
                             [] { LongWork::Stop(); });
            box->show();
            barrier.LetThrough(box.get());
            box_ = box.get();
        });
        showing.start();
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        job.WhenFinished([dispatcher] { dispatcher->wakeUp(); });
        while (!job.Finished() && !waiting.StopAsked())
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // A job that answered as the user gave up keeps its answer.
        givenUp = !job.Finished() && job.Abandon();
        // The user acted on the box (Cancel) or closed a window: what was typed before is moot.
        if (waiting.StopAsked())
            barrier.DropHeld();
        box_ = nullptr;
    }
    if (!givenUp)
        return platform::WaitEnd::Finished;
    // The rest of the handler fails at once, rather than waiting (and asking) again.
    refusing_ = true;
    if (!FailureDisplay::Running())
        QTimer::singleShot(0, QApplication::instance(), [this] { refusing_ = false; });
    return platform::WaitEnd::Cancelled;
}
