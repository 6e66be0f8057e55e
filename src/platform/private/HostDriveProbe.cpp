#include "platform/private/HostDriveProbe.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

std::optional<std::string> realPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) {
        return std::nullopt;
    }
    return std::string(resolved.get());
}

// The first byte of a small sysfs file, such as "1" in ".../removable".
std::optional<char> firstByteOf(const std::string& path) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return std::nullopt;
    }
    char byte = 0;
    ssize_t count;
    do {
        count = read(file.get(), &byte, 1);
    } while (count < 0 && errno == EINTR);
    if (count != 1) {
        return std::nullopt;
    }
    return byte;
}

bool exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string HostDriveProbe::unescapeLabel(std::string_view name) {
    std::string plain;
    plain.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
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
    if (!device.starts_with("/dev/")) {
        return std::nullopt;
    }
    std::optional<std::string> target = realPath(std::string(device));
    if (!target) {
        return std::nullopt;
    }
    const std::string labels = "/dev/disk/by-label/";
    DirectoryHandle directory(opendir(labels.c_str()));
    if (!directory) {
        return std::nullopt;
    }
    while (dirent* entry = readdir(directory.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (realPath(labels + name) == target) {
            return unescapeLabel(name);
        }
    }
    return std::nullopt;
}

bool HostDriveProbe::isRemovable(std::string_view device) const {
    if (!device.starts_with("/dev/")) {
        return false;
    }
    std::optional<std::string> target = realPath(std::string(device));
    if (!target) {
        return false;
    }
    std::string name = target->substr(target->rfind('/') + 1);
    std::optional<std::string> block = realPath("/sys/class/block/" + name);
    if (!block) {
        return false;
    }
    // A partition carries no flag of its own; its disk is the folder above it.
    if (exists(*block + "/partition")) {
        block = block->substr(0, block->rfind('/'));
    }
    return firstByteOf(*block + "/removable") == '1';
}

bool HostDriveProbe::holdsSingleFile(const HostPath& mountPoint) const {
    struct stat status;
    if (stat(mountPoint.c_str(), &status) != 0) {
        return false;
    }
    return !S_ISDIR(status.st_mode);
}

} // namespace platform
