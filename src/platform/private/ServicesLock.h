#pragma once

#include <atomic>
#include <functional>

namespace platform {

// One lock over the state of the file services (handle table, open files, current
// directories), held by whichever thread runs a call of theirs, and let go while that thread is
// inside the host: so a call stuck in the kernel never holds up calls on other drives, and two
// calls never touch the state at once. A thread whose call was given up (abandoned) is parked for
// good at its next way in or out of the host, before it touches the state again; its result is
// dropped. Threads that never take the lock (a test calling the services directly) are not
// affected.
class ServicesLock {
public:
    // Holds the lock for the calling thread for as long as it lives; nests on one thread.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        bool taken_ = false;
    };

    // Around one host call: lets the lock go while the host works, and takes it back after,
    // unless the thread's call was abandoned meanwhile (the thread then stays parked).
    class InHost {
    public:
        InHost();
        ~InHost();
        InHost(const InHost&) = delete;
        InHost& operator=(const InHost&) = delete;

        // What the host call just did that a thread parked on its way back must undo first (a
        // descriptor it made is closed, a working directory it changed goes back), so that a call
        // given up as it answers leaves nothing behind.
        void undoIfParked(std::function<void()> undo);

    private:
        bool leftLock_ = false;
        std::function<void()> undo_;
    };

    // Waits until done() holds, letting the lock go meanwhile where the calling thread holds it;
    // done() is asked with the lock held. notifyChange() is called by whoever changes what
    // done() looks at.
    static void waitUntil(const std::function<bool()>& done);
    static void notifyChange();

    // The flag that says the calling thread's call was given up, or null: set by a worker
    // around each call it runs.
    static void setAbandonedFlag(const std::atomic<bool>* flag);

    // Tests: a function called on the way into every host call made under the lock, after the
    // lock was let go, as a medium that is slow to answer would take its time there; null for
    // none. Set while no call runs.
    static void setBeforeHostCall(void (*hook)());

    // How many threads were parked so far (tests wait for it).
    static int parkedThreads();
};

} // namespace platform
