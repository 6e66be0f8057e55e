#include "platform/FileServices.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Asked for before the program's start installed any: a fault of the program, which ends at
// once rather than act on files it was never given.
[[noreturn]] FileServices& noFileServices() {
    std::fputs("veko74: the file services were asked for before any were installed "
               "(HostFileServices::install)\n",
               stderr);
    std::abort();
}

} // namespace

constinit Seam<FileServices> fileServicesSeam(&noFileServices);

} // namespace platform
