#pragma once

#include "platform/MediumJob.h"
#include "platform/Seam.h"

#include <string_view>

namespace platform {

// How a call of the file services is to be made on the thread that makes it.
enum class WaitCourse {
    InPlace,  // on this thread, as a plain call (no window system, or a thread of work)
    OnWorker, // on a worker, while this thread waits through Await
    Refused,  // not at all: the operation in hand was cancelled, so the call fails at once
};

// How a wait through Await ended.
enum class WaitEnd {
    Finished,  // the job ran to its end; its result stands
    Cancelled, // the user cancelled or closed the window; the job was given up
};

// Who waits while a call on a medium runs on a worker: the program's window thread, which
// serves its events meanwhile and shows a box naming the path after a moment. Without one
// installed every call is made in place.
class MediumWaiter {
public:
    virtual ~MediumWaiter() = default;

    // Asked before each call, on the thread that makes it.
    virtual WaitCourse Course() = 0;

    // Returns once the job finished or was given up (then Abandon has been called on it); path
    // is what the call waits for, as the box names it (code page 932).
    virtual WaitEnd Await(MediumJob& job, std::string_view path) = 0;
};

// The waiter in force: the program's window installs its own; the standard one makes every
// call in place.
extern Seam<MediumWaiter> mediumWaiterSeam;

} // namespace platform
