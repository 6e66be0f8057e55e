#include "platform/HostFileServices.h"

#include "platform/DriveTable.h"
#include "platform/FileServices.h"
#include "platform/private/DosFileSystem.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace platform {

namespace {

HostPath startDirectory() {
    char buffer[PATH_MAX];
    return HostPath(::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/"));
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
