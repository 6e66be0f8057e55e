#include "toolkit/ProgressBoxSink.h"

#include "toolkit/ProgressBox.h"

#include <QApplication>

namespace {

// Repaints and the box's own input, but no timer: a timer's handler (the main window's settled
// resize, for one) waits until the copy is over.
void handleWindowEvents() {
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
}

} // namespace

ProgressBoxSink::ProgressBoxSink() = default;
ProgressBoxSink::~ProgressBoxSink() = default;

void ProgressBoxSink::Begin(std::string_view fromFile, std::string_view toFile,
                            std::int64_t total) {
    box_.reset();
    fromFile_ = platform::Text(fromFile);
    toFile_ = platform::Text(toFile);
    total_ = total;
    started_ = Clock::now();
}

ProgressCourse ProgressBoxSink::Advance(std::int64_t done) {
    const Clock::time_point now = Clock::now();
    if (!box_) {
        // Without a window system (a benchmark, a tool) there is nobody to show a box to.
        if (now - started_ < ShowAfter || QApplication::instance() == nullptr)
            return ProgressCourse::GoOn;
        box_ =
            std::make_unique<ProgressBox>(QApplication::activeWindow(), fromFile_, toFile_, total_);
        box_->SetDone(done);
        box_->show();
        refreshed_ = now;
        handleWindowEvents();
    } else if (now - refreshed_ >= RefreshEvery) {
        box_->SetDone(done);
        refreshed_ = now;
        handleWindowEvents();
    }
    return box_->Cancelled() ? ProgressCourse::Stop : ProgressCourse::GoOn;
}

void ProgressBoxSink::End() {
    box_.reset();
}
