/*
 * Answers questions about a mounted drive from links and small host files. The label and
 * removability lookups accept only names under /dev/ and resolve them first, since a name such as
 * one under /dev/mapper may be a link to the real node. A step that fails gives an empty label or
 * false, so callers cannot tell a failed lookup from a plain no.
 */
#include "platform/private/HostDriveProbe.h"

#include "platform/private/HostCalls.h"

#include <string>

namespace platform {

namespace {

std::optional<std::string> realPath(const std::string& path) {
    auto resolved = HostCalls::realpath(path.c_str());
    if (!resolved)
        return std::nullopt;
    return resolved->bytes();
}

// The first byte of a small sysfs file, such as "1" in ".../removable".
std::optional<char> firstByteOf(const std::string& path) {
    const auto file = HostCalls::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (!file)
        return std::nullopt;
    char byte = 0;
    const auto count = HostCalls::read(file->get(), &byte, 1);
    if (!count || *count != 1)
        return std::nullopt;
    return byte;
}

// Any failure of stat counts as absent, a refused permission included.
bool exists(const std::string& path) {
    return HostCalls::stat(path.c_str()).has_value();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string HostDriveProbe::unescapeLabel(std::string_view name) {
    std::string plain;
    plain.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The bound i + 3 < size keeps both digits inside the name; a cut-off or malformed escape
        // is copied as it stands. "\x20" gives 2 * 16 + 0 = 32, a space, and i then skips the
        // three characters used.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            hexDigit(name[i + 2]) >= 0 && hexDigit(name[i + 3]) >= 0) {
            plain += static_cast<char>(hexDigit(name[i + 2]) * 16 + hexDigit(name[i + 3]));
            i += 3;
        } else {
            plain += name[i];
        }
    }
    return plain;
}

std::optional<std::string> HostDriveProbe::volumeLabel(std::string_view device) const {
    if (!device.starts_with("/dev/"))
        return std::nullopt;
    const std::optional<std::string> target = realPath(std::string(device));
    if (!target)
        return std::nullopt;
    const std::string labels = "/dev/disk/by-label/";
    const auto names = HostCalls::folderNames(labels.c_str());
    if (!names)
        return std::nullopt;
    for (const HostPath& name : *names)
        if (realPath(labels + name.bytes()) == target)
            return unescapeLabel(name.bytes());
    return std::nullopt;
}

bool HostDriveProbe::isRemovable(std::string_view device) const {
    if (!device.starts_with("/dev/"))
        return false;
    const std::optional<std::string> target = realPath(std::string(device));
    if (!target)
        return false;
    const std::string name = target->substr(target->rfind('/') + 1);
    // The class entry is a link into the device tree. Only its resolved path has the disk as the
    // parent of a partition: /dev/sdb1 leads to a path ending in /sdb/sdb1, which is cut to /sdb.
    std::optional<std::string> block = realPath("/sys/class/block/" + name);
    if (!block)
        return false;
    // A partition carries no flag of its own; its disk is the folder above it.
    if (exists(*block + "/partition"))
        block = block->substr(0, block->rfind('/'));
    // An empty optional never equals '1', so an unreadable flag counts as not removable.
    return firstByteOf(*block + "/removable") == '1';
}

bool HostDriveProbe::holdsSingleFile(const HostPath& mountPoint) const {
    const auto status = HostCalls::stat(mountPoint.c_str());
    // A mount point may be a file, as with a bind mount of one; a failed stat gives false.
    return status && !S_ISDIR(status->st_mode);
}

} // namespace platform
