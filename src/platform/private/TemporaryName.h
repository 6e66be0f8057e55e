#pragma once

#include "platform/HostPath.h"

#include <ctime>
#include <string>
#include <string_view>

namespace platform {

// The names of the program's own temporary files (a copy or a save before it takes its place):
// hidden, and saying whose they are, so that one left behind by a process that was killed can
// be told from one still in use and from anything another program made. The name is
// ".v7-BBBBBBBB-PID-START-XXXXXX": the first eight hexadecimal digits of the boot's id, the
// process id and its start time in clock ticks after the boot (as /proc shows them), and six
// characters that make it unique. Only letters, digits and dashes, so every medium keeps it as
// it is.
class TemporaryName {
public:
    // The pattern of a new temporary of this process in the folder, for HostCalls::makeUnique
    // ("…XXXXXX").
    static HostPath patternIn(const HostPath& folder);

    // Whether a name is one this program gives its temporaries.
    static bool isTemporary(std::string_view name);

    // Whether a name is a temporary of this program whose process has ended: in this boot, or
    // in an earlier one when the file was last modified before this boot began (a share seen
    // from other machines holds their running copies' temporaries, of boots of their own).
    // False for every other name, for a temporary of a process still running, this one
    // included, and wherever the host does not tell (no /proc).
    static bool isLeftover(std::string_view name, std::time_t lastModified);
};

} // namespace platform
