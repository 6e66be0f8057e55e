#pragma once

#include "platform/private/MediumWorkers.h"
#include "platform/private/ServicesLock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// A medium that stops answering while the test holds it: every host call a worker makes meanwhile
// stays in the host until the test lets go, as on a share whose server stopped. Calls made in
// place (not on a worker) are not held. One at a time.
class HeldMedium {
public:
    HeldMedium() {
        {
            const std::lock_guard lock(mutex_);
            heldCalls_ = 0;
        }
        current = this;
        platform::ServicesLock::setBeforeHostCall(&enter);
    }
    ~HeldMedium() {
        release();
        platform::ServicesLock::setBeforeHostCall(nullptr);
        current = nullptr;
    }
    HeldMedium(const HeldMedium&) = delete;
    HeldMedium& operator=(const HeldMedium&) = delete;

    // From now on, host calls of workers wait; with OnlyTheFirst, only the first one does
    // (a medium that stopped answering beside others that answer).
    enum class Holding { Every, OnlyTheFirst, OnlyTheNth };
    void hold(Holding holding = Holding::Every) {
        const std::lock_guard lock(mutex_);
        held_ = true;
        holding_ = holding;
    }

    // From now on, only the nth host call of workers waits (counted from 1), the others answer:
    // a medium that stops answering at one step of an operation.
    void holdOnly(int nth) {
        const std::lock_guard lock(mutex_);
        held_ = true;
        holding_ = Holding::OnlyTheNth;
        nth_ = nth;
        seen_ = 0;
    }

    // Every waiting call goes on, and later ones no longer wait.
    void release() {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }

    // True while a call is held now (held, and not yet let go).
    bool holdsACall() const {
        const std::lock_guard lock(mutex_);
        return heldNow_ > 0;
    }

    // Calls held so far.
    int heldCalls() const {
        const std::lock_guard lock(mutex_);
        return heldCalls_;
    }

    // Blocks until a call is held or the limit passes; true when one is.
    bool awaitHeldCall(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return heldCalls_ > 0; });
    }

private:
    static void enter() {
        HeldMedium* medium = current.load();
        if (medium == nullptr || !platform::MediumWorkers::OnWorker())
            return;
        std::unique_lock lock(medium->mutex_);
        if (!medium->held_ || (medium->holding_ == Holding::OnlyTheFirst && medium->heldCalls_ > 0))
            return;
        if (medium->holding_ == Holding::OnlyTheNth && ++medium->seen_ != medium->nth_)
            return;
        ++medium->heldCalls_;
        ++medium->heldNow_;
        medium->changed_.notify_all();
        medium->changed_.wait(lock, [&] { return !medium->held_; });
        --medium->heldNow_;
    }

    // Shared by every medium of the run, so that a call still leaving enter() never meets a
    // destroyed lock.
    static inline std::atomic<HeldMedium*> current{nullptr};
    static inline std::mutex mutex_;
    static inline std::condition_variable changed_;
    static inline bool held_ = false;
    static inline int heldCalls_ = 0;
    static inline int heldNow_ = 0;
    static inline Holding holding_ = Holding::Every;
    static inline int nth_ = 0;
    static inline int seen_ = 0;
};
