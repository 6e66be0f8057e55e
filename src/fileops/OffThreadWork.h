#pragma once

#include <functional>

namespace fileops {

// Work that runs on a thread of its own from start to end (a copy, which then owns its file
// handles there), while the thread that asked for it waits through the progress display: the
// window's thread keeps serving its events meanwhile. To the caller it is still one call.
class OffThreadWork {
public:
    // Runs work and returns once it is over; what it threw is thrown again here. Where no
    // thread can be had, the work runs on the calling thread instead, with no progress shown
    // and no events served until it is over.
    static void Run(const std::function<void()>& work);
};

} // namespace fileops
