#pragma once

#include "platform/Clock.h"
#include "platform/Seam.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

// A clock that moves only when told to, in place of the program's for as long as it lives: a
// test passes the time a delay waits for at once, and sees the sleeps the program asked for.
class ManualClock : public platform::Clock {
public:
    ManualClock() = default;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    TimePoint now() override { return TimePoint(Duration(ticks_.load())); }

    // A sleep passes its time at once.
    void sleepFor(Duration duration) override {
        {
            const std::lock_guard lock(mutex_);
            sleeps_.push_back(duration);
        }
        pass(duration);
    }

    // Moves the time on (any thread).
    void pass(Duration duration) { ticks_ += duration.count(); }

    // Every sleep asked for, in order.
    std::vector<Duration> sleeps() const {
        const std::lock_guard lock(mutex_);
        return sleeps_;
    }

private:
    std::atomic<Duration::rep> ticks_{0};
    mutable std::mutex mutex_;
    std::vector<Duration> sleeps_;
    const platform::SeamGuard<platform::Clock> inPlace_{platform::clockSeam, *this};
};
