#include "platform/private/HostCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {

namespace {

const HostCalls Host{
    .lstat = ::lstat,
    .renameat2 = ::renameat2,
    .linkat = ::linkat,
    .fallocate = ::fallocate,
    .fstatvfs = ::fstatvfs,
    .fchmod = ::fchmod,
    .fchown = ::fchown,
    .utimensat = ::utimensat,
};

std::atomic<const HostCalls*> installed{nullptr};

} // namespace

const HostCalls& HostCalls::host() {
    return Host;
}

const HostCalls& HostCalls::active() {
    const HostCalls* calls = installed.load(std::memory_order_acquire);
    return calls ? *calls : Host;
}

const HostCalls* HostCalls::install(const HostCalls* calls) {
    return installed.exchange(calls, std::memory_order_acq_rel);
}

bool HostCalls::keptNotByMedium(int error) {
    return error == ENOSYS || error == EPERM || error == ENOTSUP || error == EOPNOTSUPP;
}

} // namespace platform
