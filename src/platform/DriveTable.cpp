/*
 * Turns the text of a mount table into a list of drive letters over host folders, and looks drives
 * up by letter or by host path. Each line is parsed into a mount entry, entries are gathered by
 * mount point, and those that pass the filters are lettered from d: in that order, after c: for
 * the root. Facts the table lacks come from a DriveProbe, so the same text and the same answers
 * give the same letters. The finished list is sorted by letter.
 */
#include "platform/DriveTable.h"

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

// One parsed line, its fields already unescaped. The mount point is absolute and has no trailing
// "/" unless it is the root itself, so that it can serve as a key.
struct MountEntry {
    std::string source;
    std::string mountPoint;
    std::string type;
};

// The mount table writes space, tab, newline and backslash as "\ooo".
std::string unescapeOctal(std::string_view field) {
    std::string plain;
    plain.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash without three octal digits
        // after it is kept as it stands. Output is not scanned again, so "\134040" yields the four
        // characters "\040", not a space.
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

// Takes the first three fields and ignores the rest of the line. Nothing is returned for a line
// with fewer fields or a mount point that is not absolute.
std::optional<MountEntry> parseLine(std::string_view line) {
    std::array<std::string_view, 3> fields;
    std::size_t count = 0;
    std::size_t position = 0;
    while (count < fields.size()) {
        position = line.find_first_not_of(" \t", position);
        if (position == std::string_view::npos) {
            return std::nullopt;
        }
        std::size_t end = line.find_first_of(" \t", position);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        fields[count++] = line.substr(position, end - position);
        position = end;
    }
    // Unescaping has to follow the splitting, or a space inside a mount point would end its field
    // early.
    MountEntry entry{unescapeOctal(fields[0]), unescapeOctal(fields[1]), unescapeOctal(fields[2])};
    if (entry.mountPoint.empty() || entry.mountPoint.front() != '/') {
        return std::nullopt;
    }
    // "/mnt/usb/" and "/mnt/usb" are one mount point.
    while (entry.mountPoint.size() > 1 && entry.mountPoint.back() == '/') {
        entry.mountPoint.pop_back();
    }
    return entry;
}

// The parts between slashes, empty ones left out: "/media/usb" gives "media" and "usb", "/" gives
// none. The parts are views into the path, which must outlive them.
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

// Nothing means that the type does not decide, and driveOf() then asks the probe.
std::optional<DriveKind> kindOfType(std::string_view type) {
    for (const auto& row : KindsByType) {
        if (row.type == type) {
            return row.kind;
        }
    }
    return std::nullopt;
}

// A missing text and one that does not convert to code page 932 both become empty, so a bad label
// never costs the drive.
Text toText(std::optional<std::string> utf8) {
    if (!utf8) {
        return {};
    }
    return CodePage932::fromUtf8(*utf8).value_or(Text{});
}

// Network and RAM disk drives return before the probe is used, as their source need not be a block
// device. For the others the label is asked for first; isRemovable() is asked only when the type
// left the kind open.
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

// Letters must come in lower case, because find() lowers the letter it is given but not the stored
// ones. Should a letter occur twice, the stable sort keeps the given order and find() returns the
// first.
DriveTable::DriveTable(std::vector<Drive> drives) : drives_(std::move(drives)) {
    std::ranges::stable_sort(drives_, {}, &Drive::letter);
}

// Letters follow the sort order of the mount points, not the order of mounting: /media/a and
// /media/b get d: and e:, and a later /media/aa would take e: and move /media/b to f:.
DriveTable DriveTable::fromMountTable(std::string_view mountsText, const DriveProbe& probe) {
    // Ordered by mount point; a mount point mounted again replaces what was there before, as
    // only the last mount is visible.
    std::map<std::string, MountEntry> byMountPoint;
    std::size_t position = 0;
    while (position < mountsText.size()) {
        std::size_t end = mountsText.find('\n', position);
        if (end == std::string_view::npos) {
            end = mountsText.size();
        }
        if (auto entry = parseLine(mountsText.substr(position, end - position))) {
            std::string key = entry->mountPoint;
            // Replacing comes before any filtering by type: autofs on /net/x followed by nfs4 on
            // the same folder leaves the nfs4 entry, which does become a drive.
            byMountPoint.insert_or_assign(std::move(key), std::move(*entry));
        }
        position = end + 1;
    }

    std::vector<Drive> drives;
    // The root skips the filters below, and a table without one still yields c:, so the list is
    // never empty.
    if (auto root = byMountPoint.find("/"); root != byMountPoint.end()) {
        drives.push_back(driveOf('c', root->second, probe));
    } else {
        drives.push_back(Drive{'c', DriveKind::Fixed, HostPath("/"), {}, {}});
    }
    char letter = 'd';
    for (const auto& [mountPoint, entry] : byMountPoint) {
        // The size counts c: as well, so the loop stops once MaxFurtherDrives others are in. This
        // also bounds how far the letter can advance.
        if (drives.size() > MaxFurtherDrives) {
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
        // ext4 on /home is passed over, while nfs on /srv/data becomes a drive. A network mount on
        // /run/x is refused, but one on /run/media/USER/NAME is kept because the media test comes
        // first.
        if (!media && (!anywhere || isInSystemFolder(components))) {
            continue;
        }
        // Asked last, so the probe looks only at mounts that passed the other tests; network and
        // CD-ROM mounts are not asked about.
        if (!anywhere && probe.holdsSingleFile(HostPath(mountPoint))) {
            continue;
        }
        // The letter advances only for a mount that is accepted, so skipped ones leave no gaps.
        drives.push_back(driveOf(letter++, entry, probe));
    }
    return DriveTable(std::move(drives));
}

namespace {

// The host's mount table as text; empty where it cannot be read. Read with the host's own calls:
// streams would set up their locale machinery at start-up for this one file.
std::string hostMountTable() {
    std::string text;
    const auto mounts = HostCalls::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    if (!mounts)
        return text;
    char chunk[16384];
    for (;;) {
        // The text is read until a read returns nothing. An error ends the loop in the same way,
        // and what was gathered so far is returned.
        const auto got = HostCalls::read(mounts->get(), chunk, sizeof chunk);
        if (!got || *got == 0)
            break;
        text.append(chunk, *got);
    }
    return text;
}

} // namespace

// If the mount table cannot be opened, the empty text leads to a table with c: alone.
DriveTable DriveTable::readHost() {
    return fromMountTable(hostMountTable(), HostDriveProbe{});
}

// Either case of the letter is accepted; null means no such drive. The pointer leads into this
// table and must not outlive it.
const Drive* DriveTable::find(char letter) const {
    auto found = std::ranges::find(drives_, CodePage932::lowerAscii(letter), &Drive::letter);
    return found == drives_.end() ? nullptr : &*found;
}

// Picks the drive with the longest root containing the path: /media/usb/a lies under both "/" and
// "/media/usb", and the latter wins. The comparison is on text alone, so links are not followed.
// Null when no root contains the path, as for a relative one.
const Drive* DriveTable::driveHolding(const HostPath& host) const {
    const std::string_view hostPath = host.bytes();
    const Drive* holder = nullptr;
    for (const Drive& drive : drives_) {
        std::string_view root = drive.hostRoot.bytes();
        bool contains = false;
        if (root == "/") {
            contains = hostPath.starts_with('/');
        } else if (hostPath.starts_with(root)) {
            // The root must end at a component boundary, or /media/usb2/a would count as lying in
            // /media/usb.
            contains = hostPath.size() == root.size() || hostPath[root.size()] == '/';
        }
        if (contains && (!holder || root.size() > holder->hostRoot.bytes().size())) {
            holder = &drive;
        }
    }
    return holder;
}

} // namespace platform
