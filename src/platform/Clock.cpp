/*
 * Gives clockSeam its default, a clock that reads steady time and really sleeps.
 */
#include "platform/Clock.h"

#include <thread>

namespace platform {

namespace {

// The host's steady clock.
class SteadyClock : public Clock {
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    void sleepFor(Duration duration) override { std::this_thread::sleep_for(duration); }
};

Clock& steadyClock() {
    static SteadyClock clock;
    return clock;
}

} // namespace

// Constant initialization: other files' static initializers already find the seam set, whatever
// their order.
constinit Seam<Clock> clockSeam(&steadyClock);

} // namespace platform
