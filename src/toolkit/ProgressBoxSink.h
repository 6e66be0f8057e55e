#pragma once

#include "core/ProgressSink.h"
#include "platform/Text.h"
#include "toolkit/LongWork.h"

#include <chrono>
#include <mutex>

class ProgressBox;

// The program's own progress sink. While a copy runs on its own thread, the window's thread
// waits in Await with its event loop running: every event is served (repaints, the
// accessibility bus, the window manager's pings and close), but input to the windows is dropped
// (InputBarrier) and the forms' own timers wait (LongWork), so no handler of the program runs in
// the middle of a copy. A copy that is still running after ShowAfter gets the progress box,
// modal over every window, brought up to date about every RefreshEvery; from then on the box
// takes input. The copy stops once the user cancelled or a window of the program was closed,
// before the box or with it; a cancelled box goes at once, while the copy discards what it
// wrote, and a window closed before the box came lets no box come. Otherwise the box goes when
// the copy ends.
class ProgressBoxSink : public ProgressSink {
public:
    static constexpr std::chrono::milliseconds ShowAfter{500};
    static constexpr std::chrono::milliseconds RefreshEvery{40};

    // Makes the program's progress box the standard sink of progressSinkSeam. Where the
    // program starts (and each test program or benchmark that shows windows) this is called
    // once, before any copy; without it, a copy shows no box and its caller only waits.
    static void install();

    ProgressBoxSink();
    ~ProgressBoxSink() override;

    // From the copy's thread.
    void Begin(std::string_view fromFile, std::string_view toFile, std::int64_t total) override;
    ProgressCourse Advance(std::int64_t done) override;
    void End() override;

    // On the window's thread. Without a window system (a benchmark, a tool), or on another
    // thread, it only blocks.
    void Await(WorkCompletion& completion) override;

    // The box while one is shown, else nullptr (tests; the window's thread only).
    ProgressBox* Box() const { return box_; }

private:
    // What the copy has reported so far, as the window's thread reads it.
    struct Report {
        bool begun = false;
        platform::Text fromFile;
        platform::Text toFile;
        std::int64_t total = 0;
        std::int64_t done = 0;
        bool stopTold = false;       // the last answer was Stop
        bool goesOnToItsEnd = false; // and the copy reported on all the same
    };
    Report report() const;

    mutable std::mutex mutex_;
    Report report_;
    // The window's thread's wait for the copy while it lasts; the copy's thread asks it whether
    // to stop (under mutex_).
    const LongWork::Waiting* waiting_ = nullptr;
    ProgressBox* box_ = nullptr;
};
