#pragma once

#include "platform/DosError.h"
#include "platform/FileServices.h"
#include "platform/HostPath.h"

#include <sys/stat.h>

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The DOS listing of one host folder: its entries under their DOS names with their attribute
// words.
class DirectoryListing {
public:
    // The entries whose DOS names match pattern (as DosPattern matches), sorted as
    // CodePage932::compareIgnoringCase orders them. An entry gone while listed is left out; a
    // folder whose names can be read but whose entries cannot be looked at is refused with
    // access denied rather than shown empty.
    static std::expected<std::vector<DirectoryEntry>, DosError> of(const HostPath& folder,
                                                                   std::string_view pattern);

    // The attribute word of a host entry from its status with links followed: directory,
    // archive for a regular file, system for anything else; read-only without the owner's write
    // bit; hidden for a name that starts with ".".
    static std::uint16_t attributeWord(const HostPath& hostName, const struct stat& status);

    // The attribute word of a link that leads nowhere.
    static std::uint16_t danglingWord(const HostPath& hostName);
};

} // namespace platform
