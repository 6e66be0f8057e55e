#include "platform/MediumJob.h"

#include "platform/private/ServicesLock.h"

namespace platform {

MediumJob::MediumJob(std::function<void()> work) : work_(std::move(work)) {}

void MediumJob::Run() {
    // Given up before a worker took it: nothing of it is done.
    if (abandoned_)
        return;
    try {
        work_();
    } catch (...) {
        // The caller gets the failure its call has for a medium that does not answer.
    }
    std::function<void()> undo;
    {
        const std::lock_guard lock(mutex_);
        if (!abandoned_) {
            finished_ = true;
            // Under the lock, so that a waiter who sees the job over knows the wake is done.
            if (wake_)
                wake_();
            over_.notify_all();
            return;
        }
        undo = std::move(undo_);
    }
    if (!undo)
        return;
    // The undo's own host calls are made, not parked as those of a call given up are.
    ServicesLock::setAbandonedFlag(nullptr);
    try {
        undo();
    } catch (...) {
        // Nothing more can be let go.
    }
}

bool MediumJob::Finished() const {
    const std::lock_guard lock(mutex_);
    return finished_;
}

bool MediumJob::BlockUntilFinishedFor(std::chrono::steady_clock::duration limit) const {
    std::unique_lock lock(mutex_);
    return over_.wait_for(lock, limit, [this] { return finished_; });
}

void MediumJob::BlockUntilFinished() const {
    std::unique_lock lock(mutex_);
    over_.wait(lock, [this] { return finished_; });
}

void MediumJob::WhenFinished(std::function<void()> wake) {
    const std::lock_guard lock(mutex_);
    if (finished_) {
        wake();
        return;
    }
    wake_ = std::move(wake);
}

bool MediumJob::Abandon() {
    const std::lock_guard lock(mutex_);
    if (finished_)
        return false;
    abandoned_ = true;
    wake_ = nullptr;
    return true;
}

void MediumJob::UndoIfGivenUp(std::function<void()> undo) {
    const std::lock_guard lock(mutex_);
    undo_ = std::move(undo);
}

} // namespace platform
