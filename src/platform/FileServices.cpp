#include "platform/FileServices.h"

#include "platform/DosFileSystem.h"
#include "platform/DriveTable.h"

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

constinit Seam<FileServices> fileServicesSeam(&hostFileServices);

} // namespace platform
