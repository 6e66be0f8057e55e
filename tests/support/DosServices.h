#pragma once

#include "platform/private/BufferedHandle.h"
#include "platform/private/DosFileSystem.h"
#include "platform/private/DosNames.h"
#include "platform/private/LeftoverSweep.h"
#include "platform/private/TemporaryName.h"
#include "support/HostDrives.h"

#include <cstdint>
#include <string_view>

// The program's own file services over a test's own drives, for the tests above the platform,
// which reach the platform's insides only through tests/support. A double may derive from it and
// override the calls it watches: the services' own work (a save) goes through the override too.
class DosServices : public platform::DosFileSystem {
public:
    using DosFileSystem::DosFileSystem;

    // How far a handle reads ahead of its caller: a read that reaches the medium asks this much.
    static constexpr std::int64_t ReadAhead =
        static_cast<std::int64_t>(platform::BufferedHandle::BufferSize);

    // The alias the services show for a host name that is no DOS name, when no other entry has
    // taken it.
    static platform::Text alias(const platform::HostPath& hostName) {
        return platform::DosNames::alias(hostName);
    }

    // True for the name of one of the services' own hidden temporary files.
    static bool isTemporaryName(std::string_view name) {
        return platform::TemporaryName::isTemporary(name);
    }

    // Removes, now, the leftovers of earlier runs from a folder, as the program's start does.
    static void sweepLeftovers(const platform::HostPath& folder) {
        platform::LeftoverSweep::sweep(folder);
    }
};
