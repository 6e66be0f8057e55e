#pragma once

#include "platform/HostPath.h"

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// The rule the kernel keeps with fs.protected_symlinks=1, kept by the program itself wherever it
// writes, so that it holds on a host that turned the setting off: in a sticky folder that every
// user may write to, a symbolic link that belongs neither to the user nor to the folder's owner
// is not followed for writing. Anyone could have planted it there to make the user's own write
// land on a file of the user's elsewhere.
class PlantedLink {
public:
    // True when an entry of this status (lstat), in a folder of this status, is such a link for
    // this user.
    static bool refusesWriting(const struct stat& entry, const struct stat& folder, uid_t user);

    // True when the entry at an absolute host path is such a link for the process's user. An
    // entry or folder that cannot be looked at is left to the write itself to refuse.
    static bool refusesWritingAt(const HostPath& host);
};

} // namespace platform
