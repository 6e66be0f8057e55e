/*
 * Runs the operation once with no fault, then loops over faults and call numbers, preparing afresh
 * before each run so that no damage carries over. The services are armed just around the
 * operation, so calls made by `prepare` and `check` stay out of the count. A broken invariant in
 * the clean run ends the sweep at once; after that the sweep goes on and keeps the first message.
 */
#include "support/FaultSweep.h"

#include <array>
#include <iostream>

namespace {

constexpr std::array allFaults{InjectedFault::FileNotFound, InjectedFault::AccessDenied,
                               InjectedFault::DiskFull, InjectedFault::IoError,
                               InjectedFault::ShortTransfer};

// An operation that keeps making calls however late the failure comes has run away.
constexpr int RunawayCalls = 100000;

} // namespace

std::string FaultSweep::run(const std::function<void()>& prepare,
                            const std::function<void()>& operation,
                            const std::function<std::string()>& check) {
    tried_ = 0;
    prepare();
    // Calls are numbered from 1, so 0 turns on the counting without failing anything.
    services_.arm(0, InjectedFault::AccessDenied);
    operation();
    services_.disarm();
    if (std::string broken = check(); !broken.empty())
        return "with no call failing: " + broken;
    const int cleanCalls = services_.calls();

    std::string first;
    for (const InjectedFault fault : allFaults) {
        for (int failing = 1;; ++failing) {
            if (failing > RunawayCalls)
                return "runs on past " + std::to_string(RunawayCalls) + " calls";
            prepare();
            services_.arm(failing, fault);
            operation();
            services_.disarm();
            // The count of this run, not `cleanCalls`, ends the loop, since handling a failure can
            // add or save calls. If each run makes 3 calls, N = 4 finds 3 < 4 and stops.
            if (services_.calls() < failing)
                break;
            if (services_.injected().empty())
                continue; // a short transfer of a call that moves no bytes: nothing failed
            ++tried_;
            if (std::string broken = check(); !broken.empty() && first.empty())
                first = "call " + std::to_string(failing) + " failing as " +
                        std::string(nameOf(fault)) + ", " + services_.injected() + ": " + broken;
        }
    }
    std::cout << "[ sweep    ] " << operation_ << ": " << tried_ << " failure points tried ("
              << cleanCalls << " calls without a failure)" << std::endl;
    return first;
}
