#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace platform {

// One call of the file services that runs on a worker while the thread that asked for it
// waits (the window's thread, with its events served). The caller either sees it finish, or
// gives it up (Cancel, a close): a job given up may still be stuck in the kernel; whatever it
// does after is dropped, and its result must not be read.
class MediumJob {
public:
    explicit MediumJob(std::function<void()> work);
    MediumJob(const MediumJob&) = delete;
    MediumJob& operator=(const MediumJob&) = delete;

    // On the worker: runs the work (what it throws is kept out of the worker) and marks the job
    // finished, waking the waiter.
    void Run();

    // True once the work has run to its end and was not given up.
    bool Finished() const;

    // Blocks until the job finished or the time has passed; true when it finished.
    bool BlockUntilFinishedFor(std::chrono::steady_clock::duration limit) const;

    // Blocks until the job finished.
    void BlockUntilFinished() const;

    // Has wake called once, when the job finishes: on the worker, or at once on this thread
    // when it has finished already. It must not call back into this object.
    void WhenFinished(std::function<void()> wake);

    // Gives the job up. False when it had finished already, so that its result stands.
    bool Abandon();

    // Has undo run on the worker when the work comes back to its end after the job was given
    // up (it answered just as the caller stopped waiting): what the work made for a caller who
    // is gone, a new handle or a temporary, is let go there. Set before the job starts.
    void UndoIfGivenUp(std::function<void()> undo);

    // Set once the job was given up; the worker's host calls look at it.
    const std::atomic<bool>& AbandonedFlag() const { return abandoned_; }

private:
    std::function<void()> work_;
    mutable std::mutex mutex_;
    mutable std::condition_variable over_;
    bool finished_ = false;
    std::atomic<bool> abandoned_{false};
    std::function<void()> wake_;
    std::function<void()> undo_;
};

} // namespace platform
