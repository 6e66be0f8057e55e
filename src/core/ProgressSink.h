#pragma once

#include "core/WorkCompletion.h"

#include <cstdint>
#include <string_view>

// What a long piece of work is to do after reporting how far it has come.
enum class ProgressCourse {
    GoOn,
    Stop, // the user cancelled: end without changing anything
};

// Where a copy reports its progress, chunk by chunk. The copy runs on a thread of its own:
// Begin, Advance and End come from that thread, while the thread that asked for the copy (the
// window's) waits in Await. The program shows a box once the copy has taken a moment; a test
// puts a recorder in its place and can stop the copy at any chunk. Knows nothing of the window
// system.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // A copy of total bytes begins (the names as the routine holds them, code page 932).
    virtual void Begin(std::string_view fromFile, std::string_view toFile, std::int64_t total) = 0;

    // done bytes have been written; the answer says whether the copy goes on.
    virtual ProgressCourse Advance(std::int64_t done) = 0;

    // The copy is over, however it ended.
    virtual void End() = 0;

    // On the thread that asked for the copy, while the copy runs on its own thread: returns once
    // the copy is over. Here it only blocks; the program's box keeps the windows alive meanwhile.
    virtual void Await(WorkCompletion& completion) { completion.BlockUntilFinished(); }
};
