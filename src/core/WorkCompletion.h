#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

// The end of work that runs on a thread of its own, as the thread that waits for it learns of
// it. Knows nothing of the window system: a waiter either blocks, or has itself woken by a call
// of its own choosing (the window's event loop is told that way).
class WorkCompletion {
public:
    // On the work's thread, once nothing of the work is left to run there: marks it over and
    // wakes the waiter.
    void Finish();

    // True once Finish has been called (and the wake it made has returned).
    bool Finished() const;

    // Blocks the calling thread until the work is over.
    void BlockUntilFinished() const;

    // Has wake called once, when the work is over: on the work's thread from Finish, or at
    // once on this thread when it is over already. It must not call back into this object.
    void WhenFinished(std::function<void()> wake);

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable over_;
    bool finished_ = false;
    std::function<void()> wake_;
};
