#pragma once

#include "platform/HostPath.h"
#include "platform/private/HostResult.h"

namespace platform {

// Gives an entry a new name on its own file system without ever taking the place of an entry
// that holds that name, on every medium: renameat2 with RENAME_NOREPLACE where the file system
// takes the flag; where it does not (EINVAL, ENOSYS, ENOTSUP: FUSE media), a hard link under
// the new name and the removal of the old one where the medium keeps hard links (the link
// refuses a name that is taken); elsewhere a plain rename once the host's own lookup has found
// no entry under the new name. Which mounts refuse the flag or hard links is remembered while
// the program runs, so that each refusal costs one call per mount, not one per file. A name
// that the lookup finds on the entry itself (another spelling of it on a medium that ignores
// case) is no clash. The time stamps stay as a rename keeps them.
class NoReplaceRename {
public:
    // Renames from (relative to the folder descriptor fromFolder, or AT_FDCWD) to to (relative
    // to toFolder). On failure the host's errno, and nothing moved: EEXIST when an entry holds
    // the new name.
    static HostResult<> rename(int fromFolder, const HostPath& from, int toFolder,
                               const HostPath& to);

    // Forgets every mount's refusals (for tests that play another medium on the same mount).
    static void forgetRefusals();
};

} // namespace platform
