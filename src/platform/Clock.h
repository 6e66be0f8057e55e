#pragma once

#include "platform/Seam.h"

#include <chrono>

namespace platform {

// The time as the program's waits and delays see it: the host's steady clock, unless a SeamGuard
// has put another clock in its place (tests, so that no test waits out a delay).
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    virtual ~Clock() = default;

    // The time now; it never goes back. Safe from any thread.
    virtual TimePoint now() = 0;

    // Returns once the time given has passed on this clock.
    virtual void sleepFor(Duration duration) = 0;
};

extern Seam<Clock> clockSeam;

} // namespace platform
