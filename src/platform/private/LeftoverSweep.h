#pragma once

#include "platform/HostPath.h"

#include <optional>
#include <vector>

namespace platform {

// Removes the temporaries that processes of this program left behind when they were killed
// (TemporaryName): in a folder the program lists or writes in, and at the drives' roots at the
// start. Only a regular file of this user whose name is one of the program's own and whose
// process has ended goes; nothing another program made, nothing still in use. The work is done
// on a thread of its own, so no medium that answers slowly holds up the caller.
class LeftoverSweep {
public:
    // Sweeps the folder soon, behind the caller's back; a folder queued in the last ten seconds
    // is not queued again.
    static void sweepSoon(const HostPath& folder);

    // The same for the names of the folder that a listing just read and that are the program's
    // own (TemporaryName::isTemporary): the folder is not read again, and nothing is queued
    // where there are none.
    static void sweepSoon(const HostPath& folder, std::vector<HostPath> temporaries);

    // Sweeps the folder now, on the caller's thread.
    static void sweep(const HostPath& folder);

    // Waits until every folder queued so far has been swept (for tests, and for a program that
    // wants to know the folder is clean).
    static void waitUntilSwept();
};

} // namespace platform
