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
    // What the attribute words of a listing tell.
    enum class Words {
        Complete, // every bit: each entry is looked at for its mode
        Kinds,    // all but read-only, which stays clear: the folder's own entry types answer,
                  // and only links and entries of no told type are looked at
    };

    // The entries whose DOS names match pattern (as DosPattern matches), sorted as
    // CodePage932::compareIgnoringCase orders them, read in one pass over the folder, with
    // complete attribute words. An entry gone while listed is left out; a folder whose names
    // can be read but whose entries cannot be looked at is refused with access denied rather
    // than shown empty.
    static std::expected<std::vector<DirectoryEntry>, DosError> of(const HostPath& folder,
                                                                   std::string_view pattern);

    // The same entries with the words asked for: with Kinds, an entry that is not looked at is
    // listed even where it went meanwhile, as in any listing read a moment earlier.
    static std::expected<std::vector<DirectoryEntry>, DosError>
    withWords(const HostPath& folder, std::string_view pattern, Words words);

    // The attribute word of a host entry from its status with links followed: directory,
    // archive for a regular file, system for anything else; read-only without the owner's write
    // bit; hidden for a name that starts with ".".
    static std::uint16_t attributeWord(const HostPath& hostName, const struct stat& status);

    // The attribute word of a link that leads nowhere.
    static std::uint16_t danglingWord(const HostPath& hostName);
};

} // namespace platform
