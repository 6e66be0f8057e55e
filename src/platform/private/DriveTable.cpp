#include "platform/private/DriveTable.h"

#include "platform/CodePage932.h"
#include "platform/private/HostCalls.h"
#include "platform/private/HostDriveProbe.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace platform {

namespace {

// File system types that belong to the kernel or the system and never make a drive, wherever
// they are mounted.
constexpr std::string_view SystemTypes[] = {
    "proc",      "sysfs",   "cgroup",      "cgroup2",  "devpts",     "devtmpfs", "mqueue",
    "debugfs",   "tracefs", "securityfs",  "pstore",   "bpf",        "configfs", "fusectl",
    "hugetlbfs", "autofs",  "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",     "selinuxfs",
};

struct KindOfType {
    std::string_view type;
    DriveKind kind;
};

// The kinds that the file system type alone decides; the rest are removable or fixed as the
// block device says.
constexpr KindOfType KindsByType[] = {
    {"iso9660", DriveKind::CdRom},
    {"udf", DriveKind::CdRom},
    {"nfs", DriveKind::Network},
    {"nfs4", DriveKind::Network},
    {"cifs", DriveKind::Network},
    {"smb3", DriveKind::Network},
    {"smbfs", DriveKind::Network},
    {"sshfs", DriveKind::Network},
    {"fuse.sshfs", DriveKind::Network},
    {"9p", DriveKind::Network},
    {"ncpfs", DriveKind::Network},
    {"ncp", DriveKind::Network},
    {"afs", DriveKind::Network},
    {"coda", DriveKind::Network},
    {"ceph", DriveKind::Network},
    {"glusterfs", DriveKind::Network},
    {"fuse.glusterfs", DriveKind::Network},
    {"tmpfs", DriveKind::RamDisk},
    {"ramfs", DriveKind::RamDisk},
};

// Folders of the kernel and the system: nothing mounted in them is a drive, except where
// desktops mount media under /run/media.
constexpr std::string_view SystemFolders[] = {"proc", "sys", "dev", "run"};

struct MountEntry {
    std::string source;
    std::string mountPoint;
    std::string type;
    // The folder of its file system that the mount shows ("/" for the whole of it); unknown
    // (nullopt) in the format of /proc/self/mounts, which does not tell it.
    std::optional<std::string> root;
};

// The mount table writes space, tab, newline and backslash as "\ooo".
std::string unescapeOctal(std::string_view field) {
    std::string plain;
    plain.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            plain += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                       (field[i + 3] - '0'));
            i += 3;
        } else {
            plain += field[i];
        }
    }
    return plain;
}

// The fields of a line, split at spaces and tabs.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t position = 0;
    for (;;) {
        position = line.find_first_not_of(" \t", position);
        if (position == std::string_view::npos)
            return fields;
        std::size_t end = line.find_first_of(" \t", position);
        if (end == std::string_view::npos)
            end = line.size();
        fields.push_back(line.substr(position, end - position));
        position = end;
    }
}

// An entry whose mount point is absolute, with any trailing "/" taken off; nothing otherwise.
std::optional<MountEntry> normalised(MountEntry entry) {
    if (entry.mountPoint.empty() || entry.mountPoint.front() != '/') {
        return std::nullopt;
    }
    // "/mnt/usb/" and "/mnt/usb" are one mount point.
    while (entry.mountPoint.size() > 1 && entry.mountPoint.back() == '/') {
        entry.mountPoint.pop_back();
    }
    return entry;
}

// "SOURCE MOUNT-POINT TYPE OPTIONS ...", as in /proc/self/mounts.
std::optional<MountEntry> parseMountsLine(std::string_view line) {
    const std::vector<std::string_view> fields = fieldsOf(line);
    if (fields.size() < 3) {
        return std::nullopt;
    }
    return normalised(
        {unescapeOctal(fields[0]), unescapeOctal(fields[1]), unescapeOctal(fields[2]), {}});
}

// "ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS",
// as in /proc/self/mountinfo.
std::optional<MountEntry> parseMountInfoLine(std::string_view line) {
    const std::vector<std::string_view> fields = fieldsOf(line);
    if (fields.size() < 6) {
        return std::nullopt;
    }
    const auto separator = std::find(fields.begin() + 6, fields.end(), "-");
    if (fields.end() - separator < 3) {
        return std::nullopt;
    }
    return normalised({unescapeOctal(separator[2]), unescapeOctal(fields[4]),
                       unescapeOctal(separator[1]), unescapeOctal(fields[3])});
}

std::vector<std::string_view> componentsOf(std::string_view path) {
    std::vector<std::string_view> components;
    std::size_t position = 0;
    while (position < path.size()) {
        std::size_t end = path.find('/', position);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > position) {
            components.push_back(path.substr(position, end - position));
        }
        position = end + 1;
    }
    return components;
}

// /mnt/NAME, /media/NAME, /media/USER/NAME and /run/media/USER/NAME, at exactly that depth.
bool isMediaFolder(const std::vector<std::string_view>& components) {
    if (components.size() == 2) {
        return components[0] == "mnt" || components[0] == "media";
    }
    if (components.size() == 3) {
        return components[0] == "media";
    }
    if (components.size() == 4) {
        return components[0] == "run" && components[1] == "media";
    }
    return false;
}

bool isInSystemFolder(const std::vector<std::string_view>& components) {
    return !components.empty() &&
           std::ranges::find(SystemFolders, components[0]) != std::end(SystemFolders);
}

std::optional<DriveKind> kindOfType(std::string_view type) {
    for (const auto& row : KindsByType) {
        if (row.type == type) {
            return row.kind;
        }
    }
    return std::nullopt;
}

Text toText(std::optional<std::string> utf8) {
    if (!utf8) {
        return {};
    }
    return CodePage932::fromUtf8(*utf8).value_or(Text{});
}

Drive driveOf(char letter, const MountEntry& entry, const DriveProbe& probe) {
    Drive drive;
    drive.letter = letter;
    drive.hostRoot = HostPath(entry.mountPoint);
    std::optional<DriveKind> kind = kindOfType(entry.type);
    if (kind == DriveKind::Network) {
        drive.kind = DriveKind::Network;
        drive.networkName = toText(entry.source);
        return drive;
    }
    if (kind == DriveKind::RamDisk) {
        drive.kind = DriveKind::RamDisk;
        return drive;
    }
    drive.volumeLabel = toText(probe.volumeLabel(entry.source));
    if (kind) {
        drive.kind = *kind;
    } else {
        drive.kind = probe.isRemovable(entry.source) ? DriveKind::Removable : DriveKind::Fixed;
    }
    return drive;
}

} // namespace

DriveTable::DriveTable(std::vector<Drive> drives) : drives_(std::move(drives)) {
    std::ranges::stable_sort(drives_, {}, &Drive::letter);
}

namespace {

// FUSE daemons answer every question about their volume themselves, and one that has stopped
// answering holds whoever asks; so do network file systems.
bool answeredByADaemon(std::string_view type) {
    return type == "fuse" || type == "fuseblk" || type.starts_with("fuse.");
}

// Only a bind mount of part of a file system can show a single file: a file system's own root
// is always a folder. Such a part is looked at (a stat of the mount point) only where the kernel
// itself answers; elsewhere it counts as a folder, so that building the table never waits on a
// medium.
bool mayHoldSingleFile(const MountEntry& entry) {
    return entry.root != "/" && !answeredByADaemon(entry.type);
}

using LineParser = std::optional<MountEntry> (*)(std::string_view line);

DriveTable fromLines(std::string_view text, LineParser parse, const DriveProbe& probe) {
    // Ordered by mount point; a mount point mounted again replaces what was there before, as
    // only the last mount is visible.
    std::map<std::string, MountEntry> byMountPoint;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (auto entry = parse(text.substr(position, end - position))) {
            std::string key = entry->mountPoint;
            byMountPoint.insert_or_assign(std::move(key), std::move(*entry));
        }
        position = end + 1;
    }

    std::vector<Drive> drives;
    if (auto root = byMountPoint.find("/"); root != byMountPoint.end()) {
        drives.push_back(driveOf('c', root->second, probe));
    } else {
        drives.push_back(Drive{'c', DriveKind::Fixed, HostPath("/"), {}, {}});
    }
    char letter = 'd';
    for (const auto& [mountPoint, entry] : byMountPoint) {
        if (drives.size() > DriveTable::MaxFurtherDrives) {
            break;
        }
        if (mountPoint == "/" ||
            std::ranges::find(SystemTypes, entry.type) != std::end(SystemTypes)) {
            continue;
        }
        std::vector<std::string_view> components = componentsOf(mountPoint);
        std::optional<DriveKind> kind = kindOfType(entry.type);
        bool anywhere = kind == DriveKind::Network || kind == DriveKind::CdRom;
        bool media = isMediaFolder(components);
        if (!media && (!anywhere || isInSystemFolder(components))) {
            continue;
        }
        if (!anywhere && mayHoldSingleFile(entry) && probe.holdsSingleFile(HostPath(mountPoint))) {
            continue;
        }
        drives.push_back(driveOf(letter++, entry, probe));
    }
    return DriveTable(std::move(drives));
}

// A small file of the kernel's as text; empty where it cannot be read. Read with the host's own
// calls: streams would set up their locale machinery at start-up for this one file.
std::string kernelFile(const char* path) {
    std::string text;
    const auto file = HostCalls::open(path, O_RDONLY | O_CLOEXEC);
    if (!file)
        return text;
    char chunk[16384];
    for (;;) {
        const auto got = HostCalls::read(file->get(), chunk, sizeof chunk);
        if (!got || *got == 0)
            break;
        text.append(chunk, *got);
    }
    return text;
}

} // namespace

DriveTable DriveTable::fromMountTable(std::string_view mountsText, const DriveProbe& probe) {
    return fromLines(mountsText, parseMountsLine, probe);
}

DriveTable DriveTable::fromMountInfo(std::string_view mountInfoText, const DriveProbe& probe) {
    return fromLines(mountInfoText, parseMountInfoLine, probe);
}

DriveTable DriveTable::readHost() {
    // mountinfo tells which part of its file system each mount shows; a kernel without it
    // still has the plain table.
    if (std::string mountInfo = kernelFile("/proc/self/mountinfo"); !mountInfo.empty())
        return fromMountInfo(mountInfo, HostDriveProbe{});
    return fromMountTable(kernelFile("/proc/self/mounts"), HostDriveProbe{});
}

const Drive* DriveTable::find(char letter) const {
    auto found = std::ranges::find(drives_, CodePage932::lowerAscii(letter), &Drive::letter);
    return found == drives_.end() ? nullptr : &*found;
}

const Drive* DriveTable::driveHolding(const HostPath& host) const {
    const std::string_view hostPath = host.bytes();
    const Drive* holder = nullptr;
    for (const Drive& drive : drives_) {
        std::string_view root = drive.hostRoot.bytes();
        bool contains = false;
        if (root == "/") {
            contains = hostPath.starts_with('/');
        } else if (hostPath.starts_with(root)) {
            contains = hostPath.size() == root.size() || hostPath[root.size()] == '/';
        }
        if (contains && (!holder || root.size() > holder->hostRoot.bytes().size())) {
            holder = &drive;
        }
    }
    return holder;
}

} // namespace platform
