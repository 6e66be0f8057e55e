#include "platform/HostFileServices.h"

#include "platform/FileServices.h"
#include "platform/private/DosFileSystem.h"
#include "platform/private/DriveTable.h"
#include "platform/private/HostCalls.h"
#include "platform/private/LeftoverSweep.h"

#include <string>

namespace platform {

namespace {

// Falls back to the root when getcwd fails.
HostPath startDirectory() {
    return HostCalls::getcwd().value_or(HostPath("/"));
}

// The services over the host's drives; what killed runs of the program left at the drives'
// roots goes once they are made, behind the program's back.
FileServices& hostFileServices() {
    static DosFileSystem host = [] {
        DriveTable drives = DriveTable::readHost();
        for (const Drive& drive : drives.drives())
            LeftoverSweep::sweepSoon(drive.hostRoot);
        return DosFileSystem(std::move(drives), startDirectory());
    }();
    return host;
}

} // namespace

void HostFileServices::install() {
    fileServicesSeam.setStandard(&hostFileServices);
}

} // namespace platform
