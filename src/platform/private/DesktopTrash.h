#pragma once

#include "platform/HostPath.h"
#include "platform/private/HostResult.h"

#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform {

// The desktop's trash, where a deleted file waits until its user restores it or empties the
// trash, as the desktops' file managers keep it. A file goes to the trash of its own volume, so
// it is only ever renamed, never copied: the home trash (Trash in the user's data folder) when
// it lies on the same mount as that folder, else the trash at the top of its mount: .Trash/UID
// where the administrator made a sticky .Trash there, or .Trash-UID. No symbolic link is
// followed where a trash folder should be, and a per-user trash folder at the top of a mount
// must belong to the user. Beside the file goes the info file that a file manager reads to
// restore it: its original path and the time of the delete.
class DesktopTrash {
public:
    // The trash of the user running the program, as XDG_DATA_HOME (when set to an absolute
    // path) or else HOME give it at the time of the call.
    static DesktopTrash ofUser();

    // A trash for a user whose data folder is dataHome (empty: no home trash at all).
    DesktopTrash(HostPath dataHome, uid_t user);

    // Moves the entry at an absolute host path (a link itself, not what it leads to) into the
    // trash of its volume, under its own name or, when the trash holds that name already,
    // under a free one ("MEMO.2.TXT", "MEMO.3.TXT", ...); content, mode, owner and time stamps
    // stay as they were. Missing trash folders are made (mode 0700). On failure, the host's
    // errno: nothing has moved and no info file is left behind; EXDEV when no trash can be
    // used on that volume.
    HostResult<> put(const HostPath& entry) const;

    // A path as an info file holds it: "/" and the bytes A-Z a-z 0-9 - . _ ~ as they are,
    // every other byte as "%XX" (upper-case hex).
    static std::string percentEncoded(const HostPath& path);

private:
    HostPath dataHome_;
    uid_t user_;
};

} // namespace platform
