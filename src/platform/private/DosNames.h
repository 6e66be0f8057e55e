#pragma once

#include "platform/HostPath.h"
#include "platform/Text.h"
#include "platform/private/HostCalls.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The DOS view of the names of one host directory: which entries keep their own name and which
// get an alias, and how a typed name finds its entry.
class DosNames {
public:
    // True for a code page 932 name of 1 to 8 bytes, then optionally "." and 1 to 3 bytes, with
    // no control byte, no space, none of " * + , / : ; < = > ? [ \ ] | and at most one dot.
    // Only whole single-byte characters count, so a second byte 0x5C or 0x7C is allowed.
    static bool isValidShortName(std::string_view name);

    // The alias made from a host name (UTF-8): upper case, valid 8.3, a "~" in its base. It
    // depends on that name and the attempt number only, so it is the same in every run.
    static Text alias(const HostPath& hostName, unsigned attempt = 0);

    // The DOS name of every host name of one directory, in the same order. A name kept as it
    // stands converts to code page 932, is valid 8.3 and is the first, byte for byte, of the
    // names equal to it with case ignored; every other name gets an alias that no other entry's
    // DOS name equals with case ignored. Clashes between aliases go to the name that sorts first.
    static std::vector<Text> assign(const std::vector<HostPath>& hostNames);
    // The DOS names of a folder's entries as they were read, in their order: as assign gives
    // them for the same host names, without a copy of each name.
    static std::vector<Text> ofFolder(const HostCalls::FolderEntries& read);

    // The entry a typed name (code page 932) means among the host names of one directory, or
    // -1. The DOS names come first: the entry whose DOS name it is with case ignored, whatever
    // its neighbours are called. Only a name that is no entry's DOS name then finds an entry by
    // its exact host spelling, or else by a host name with case ignored when exactly one has it.
    static long find(std::string_view typedName, const std::vector<HostPath>& hostNames);
};

} // namespace platform
