#pragma once

#include "platform/MediumWaiter.h"

#include <atomic>
#include <chrono>

class MediumWaitBox;

// The window's thread waiting for a call on a medium. A call that answers within FirstSlice is
// waited for as a plain call (nothing else runs meanwhile, so a fast medium behaves as if the
// call were made in place). After that every event is served as during a copy (repaints, the
// accessibility bus, the window manager and its close), input to the windows is held
// (InputBarrier) and delivered in order once the call has answered, the forms' timers wait
// (LongWork), and after ShowAfter a box names the path with Cancel. Cancel, or closing a window
// of the program, gives the call up and drops the input held so far; every further call of the same
// handler (a copy it starts included) then fails at once, until the handler has ended (or, outside
// a handler, until the window's thread is back in its event loop). Other threads make their calls
// in place.
class WindowMediumWaiter : public platform::MediumWaiter {
public:
    static constexpr std::chrono::milliseconds FirstSlice{50};
    static constexpr std::chrono::milliseconds ShowAfter{500};
    // Before any window of the program has come up, a call is waited for this long at most, so
    // that a medium that does not answer never keeps the window from coming up.
    static constexpr std::chrono::milliseconds StartSlice{200};

    // The program's waiter; main puts it in force.
    static WindowMediumWaiter& Instance();
    static platform::MediumWaiter& Standard() { return Instance(); }

    platform::WaitCourse Course() override;
    platform::WaitEnd Await(platform::MediumJob& job, std::string_view path) override;

    // True from a call given up because no window was up yet until the window's thread is back
    // in its event loop: a control whose first listing failed then lists again once the window
    // stands, waiting as every other call does.
    bool DeferredAtStart() const { return deferredAtStart_; }

    // The handler that ran on the window's thread has ended (the failure display says so).
    void HandlerEnded() { refusing_ = false; }

    // The box while one is shown, else nullptr (tests; the window's thread only).
    MediumWaitBox* Box() const { return box_; }

private:
    std::atomic<bool> refusing_{false};
    bool deferredAtStart_ = false;
    MediumWaitBox* box_ = nullptr;
};
