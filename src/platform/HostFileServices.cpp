/*
 * Hands the seam a function that builds the host's file system on first use, so installing alone
 * reads no drives.
 */
#include "platform/HostFileServices.h"

#include "platform/DriveTable.h"
#include "platform/FileServices.h"
#include "platform/private/DosFileSystem.h"
#include "platform/private/HostCalls.h"

#include <string>

namespace platform {

namespace {

// Falls back to the root when getcwd fails.
HostPath startDirectory() {
    return HostCalls::getcwd().value_or(HostPath("/"));
}

FileServices& hostFileServices() {
    static DosFileSystem host(DriveTable::readHost(), startDirectory());
    return host;
}

} // namespace

void HostFileServices::install() {
    fileServicesSeam.setStandard(&hostFileServices);
}

} // namespace platform
