#pragma once

#include "platform/HostPath.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>

namespace platform {

// The rule the kernel keeps with fs.protected_symlinks=1, kept by the program itself wherever it
// writes, so that it holds on a host that turned the setting off: in a sticky folder that every
// user may write to, a symbolic link that belongs neither to the user nor to the folder's owner
// is not followed for writing. Anyone could have planted it there to make the user's own write
// land on a file of the user's elsewhere.
class PlantedLink {
public:
    // A file by its device and inode.
    struct File {
        dev_t device = 0;
        ino_t inode = 0;
    };
    // What one look at an entry says of a write there.
    struct Verdict {
        bool refused = false;
        // The very file the write must reach: set for an entry of another user's (neither the
        // user's nor the folder owner's) that is no link, in such a folder, since its owner could
        // put a link in its place before the write follows the name.
        std::optional<File> mustReach;
    };

    // True when an entry of this status (lstat), in a folder of this status, is such a link for
    // this user.
    static bool refusesWriting(const struct stat& entry, const struct stat& folder, uid_t user);

    // The verdict, for the process's user, on the entry at an absolute host path, from one look
    // (lstat) at it, unless its status was just taken and is given, and one at its folder where
    // the entry is not the user's own. An entry or folder that cannot be looked at is left to
    // the write itself to refuse.
    static Verdict judge(const HostPath& host, const std::optional<struct stat>& seen = {});

    // True when the file of this status (links followed) is the one the verdict asks for, or the
    // verdict asks for none.
    static bool reaches(const struct stat& file, const Verdict& verdict);
};

} // namespace platform
