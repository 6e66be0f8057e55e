#include "core/WorkCompletion.h"

void WorkCompletion::Finish() {
    // The wake runs under the lock, so that a waiter who sees the work over knows that the wake
    // is done with whatever it was given (the event dispatcher of the waiter's loop).
    const std::lock_guard lock(mutex_);
    finished_ = true;
    if (wake_)
        wake_();
    over_.notify_all();
}

bool WorkCompletion::Finished() const {
    const std::lock_guard lock(mutex_);
    return finished_;
}

void WorkCompletion::BlockUntilFinished() const {
    std::unique_lock lock(mutex_);
    over_.wait(lock, [this] { return finished_; });
}

void WorkCompletion::WhenFinished(std::function<void()> wake) {
    const std::lock_guard lock(mutex_);
    if (finished_) {
        wake();
        return;
    }
    wake_ = std::move(wake);
}
