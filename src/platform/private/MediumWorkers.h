#pragma once

#include "platform/MediumJob.h"

#include <memory>

namespace platform {

// The threads on which the file services' calls wait on a medium: kept once started, so a
// call pays no thread start, and never joined, so a thread stuck in the kernel holds up neither
// the program nor its end. Each runs one job at a time, holding the services' lock, with the
// job's flag of being given up in force for its host calls.
class MediumWorkers {
public:
    // Hands the job to an idle worker, or to a new one; false when no thread can be had.
    static bool Start(std::shared_ptr<MediumJob> job);

    // True on a worker's thread (a call made from inside a job runs in place).
    static bool OnWorker();

    // The number of jobs given up, and of jobs nobody waits for, that have not come back from
    // the host yet.
    static int Stuck();

    // Hands over a job that nobody waits for (a handle let go behind the caller's back, the
    // working directory following, the start): it counts among the stuck ones until it comes
    // back, so that the program may end under it without waiting. False when no thread can be
    // had.
    static bool StartBehind(std::shared_ptr<MediumJob> job);

    // Counts a job given up while it ran.
    static void NoteAbandoned();
};

} // namespace platform
