#include "platform/FileServices.h"

#include "platform/DosFileSystem.h"
#include "platform/DriveTable.h"

#include <unistd.h>

#include <climits>
#include <memory>
#include <utility>

namespace platform {

namespace {

FileServices* replacement = nullptr;

HostPath startDirectory() {
    char buffer[PATH_MAX];
    return HostPath(::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/"));
}

} // namespace

FileServices& fileServices() {
    if (replacement)
        return *replacement;
    static DosFileSystem host(DriveTable::readHost(), startDirectory());
    return host;
}

FileServices* setFileServices(FileServices* services) {
    return std::exchange(replacement, services);
}

} // namespace platform
