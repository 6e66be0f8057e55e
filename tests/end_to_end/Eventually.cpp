/*
 * Polls a condition until it holds or time runs out, for effects that show up late.
 */
#include "end_to_end/Eventually.h"

#include <thread>

testing::AssertionResult Eventually(const std::function<bool()>& condition,
                                    const std::string& awaited,
                                    std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // Asked before the clock is read, so even a deadline of zero gives the condition one try.
        if (condition())
            return testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() >= end)
            return testing::AssertionFailure()
                   << "waited " << deadline.count() << " ms in vain for " << awaited;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
