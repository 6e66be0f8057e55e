#include "platform/private/PathResolver.h"

#include "platform/CodePage932.h"
#include "platform/DosPath.h"
#include "platform/Try.h"
#include "platform/private/DosNames.h"
#include "platform/private/HostCalls.h"
#include "platform/private/HostFolder.h"
#include "platform/private/PosixError.h"
#include "platform/private/ServicesLock.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>

namespace platform {

namespace {

bool tooLong(std::string_view path) {
    return path.size() > MaxPathLength;
}

// How a name found as spelt can be told to be the entry's own spelling.
enum class CaseCheck {
    NoneNeeded,  // no letter at all, which no medium spells in another case
    TurnedName,  // the name with the case of each ASCII letter turned must be missing
    ListingOnly, // other characters alone (Greek, full-width letters): a case the medium may
                 // fold but this cannot turn, so only the listing tells
};

CaseCheck caseCheckOf(const HostPath& name) {
    bool others = false;
    for (const char byte : name.bytes()) {
        if (CodePage932::upperAscii(byte) != CodePage932::lowerAscii(byte))
            return CaseCheck::TurnedName;
        others = others || static_cast<unsigned char>(byte) >= 0x80;
    }
    return others ? CaseCheck::ListingOnly : CaseCheck::NoneNeeded;
}

// The host name with the case of each ASCII letter turned.
HostPath caseTurned(const HostPath& name) {
    std::string turned = name.bytes();
    for (char& byte : turned)
        byte = byte == CodePage932::upperAscii(byte) ? CodePage932::lowerAscii(byte)
                                                     : CodePage932::upperAscii(byte);
    return HostPath(std::move(turned));
}

// How long a folder must have stood unchanged before its listing is kept: longer than a tick of
// the clock that stamps its times, so that a later change cannot leave its time as it was. A
// medium that keeps fractions of a second stamps them from the kernel's clock, whose tick is a
// few milliseconds. One that keeps whole seconds is listed each time: exfat-fuse leaves a
// folder's times as they were when an entry in it is renamed, and a share stamps them by a
// clock of its own.
constexpr std::int64_t Settled = 50'000'000; // nanoseconds

std::int64_t nanosecondsOf(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000LL + time.tv_nsec;
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

std::optional<PathResolver::FolderLook> PathResolver::lookBeforeListing(const HostPath& directory) {
    const auto status = HostCalls::stat(directory.c_str());
    if (!status)
        return std::nullopt;
    if (status->st_mtim.tv_nsec == 0 ||
        nanosecondsOf(HostCalls::wallClock()) - nanosecondsOf(status->st_mtim) < Settled)
        return std::nullopt;
    return FolderLook{status->st_dev,   status->st_ino,  status->st_size,
                      status->st_nlink, status->st_mtim, status->st_ctim};
}

bool PathResolver::looksAsBefore(const HostPath& directory, const FolderLook& before) {
    const auto status = HostCalls::stat(directory.c_str());
    return status && status->st_dev == before.device && status->st_ino == before.inode &&
           status->st_size == before.size && status->st_nlink == before.links &&
           sameTime(status->st_mtim, before.modified) && sameTime(status->st_ctim, before.changed);
}

PathResolver::PathResolver(DriveTable drives, HostPath startDirectory)
    : table_(std::move(drives)), startDirectory_(std::move(startDirectory)) {}

// The start directory becomes the current directory of the drive holding it, under the DOS
// names its folders have now.
void PathResolver::start() {
    switch (start_) {
    case Start::Done:
        return;
    case Start::Walking:
        ServicesLock::waitUntil([this] { return start_ == Start::Done; });
        return;
    case Start::NotBegun:
        break;
    }
    start_ = Start::Walking;
    walkToStartDirectory();
    start_ = Start::Done;
    ServicesLock::notifyChange();
}

void PathResolver::walkToStartDirectory() {
    if (!table_.drives().empty())
        currentDrive_ = table_.drives().front().letter;
    const Drive* drive = table_.driveHolding(startDirectory_);
    if (!drive)
        return;
    currentDrive_ = drive->letter;
    std::string_view below = startDirectory_.bytes();
    below.remove_prefix(drive->hostRoot.bytes() == "/" ? 0 : drive->hostRoot.bytes().size());
    HostPath directory(drive->hostRoot);
    std::vector<Component> components;
    std::vector<std::optional<FolderLook>> listedIn;
    std::size_t from = 0;
    while (from < below.size()) {
        std::size_t to = below.find('/', from);
        if (to == std::string_view::npos)
            to = below.size();
        HostPath name(std::string(below.substr(from, to - from)));
        from = to + 1;
        if (name.empty())
            continue;
        Text dos;
        std::optional<FolderLook> look = lookBeforeListing(directory);
        if (auto names = HostFolder::names(directory)) {
            auto dosNames = DosNames::assign(*names);
            auto at = std::ranges::find(*names, name);
            if (at != names->end())
                dos = dosNames[static_cast<std::size_t>(at - names->begin())];
        }
        if (dos.empty()) {
            look.reset();
            auto converted = CodePage932::fromUtf8(name.bytes());
            dos = converted && DosNames::isValidShortName(*converted) ? *converted
                                                                      : DosNames::alias(name);
        }
        directory = HostFolder::join(directory, name);
        components.push_back({std::move(name), std::move(dos)});
        listedIn.push_back(look);
    }
    DriveState& state = stateOf(drive->letter);
    state.current = std::move(components);
    state.currentListedIn = std::move(listedIn);
}

PathResolver::DriveState& PathResolver::stateOf(char letter) {
    return states_[static_cast<std::size_t>(CodePage932::lowerAscii(letter) - 'a')];
}

std::expected<PathResolver::Resolved, DosError> PathResolver::resolve(std::string_view path,
                                                                      LastName last, Names names) {
    if (tooLong(path) || path.find('\0') != std::string_view::npos)
        return std::unexpected(DosError::PathNotFound);
    start();
    char letter = DosPath::driveOf(path);
    std::string_view rest = path;
    if (letter != 0)
        rest.remove_prefix(2);
    else
        letter = currentDrive_;
    const Drive* drive = table_.find(letter);
    if (!drive)
        return std::unexpected(DosError::InvalidDrive);
    // The drive's first use records its device from its root's status. After that a walk that
    // meets an entry on that device has shown the drive ready (its root is a folder on the
    // device, as the entry lies in it); only a walk that did not is followed by a look at the
    // root, whose answer then decides, as it would have before the walk.
    const bool checked = !stateOf(letter).deviceRecorded;
    if (checked && !isDriveReady(letter))
        return std::unexpected(DosError::InvalidDrive);
    std::optional<dev_t> device;
    auto walked = walk(*drive, letter, rest, last, names, device);
    if (!checked && device != stateOf(letter).device && !isDriveReady(letter))
        return std::unexpected(DosError::InvalidDrive);
    return walked;
}

std::expected<PathResolver::Resolved, DosError> PathResolver::walk(const Drive& drive, char letter,
                                                                   std::string_view rest,
                                                                   LastName last, Names names,
                                                                   std::optional<dev_t>& device) {
    Resolved resolved;
    resolved.drive = &drive;
    if (!rest.starts_with('\\'))
        resolved.components = stateOf(letter).current;

    auto hostOf = [&](const std::vector<Component>& components) {
        HostPath host(drive.hostRoot);
        for (const auto& component : components)
            host = HostFolder::join(host, component.host);
        return host;
    };

    // What the walk to the current directory found, where this walk follows it.
    const std::vector<Component>& current = stateOf(letter).current;
    const std::vector<std::optional<FolderLook>>& currentListedIn = stateOf(letter).currentListedIn;
    auto followsCurrent = [&](const std::vector<Component>& walked) {
        if (walked.size() >= current.size())
            return false;
        for (std::size_t k = 0; k < walked.size(); ++k)
            if (walked[k].host != current[k].host)
                return false;
        return true;
    };
    auto knownAt = [&](const std::vector<Component>& walked) -> const Component* {
        return followsCurrent(walked) ? &current[walked.size()] : nullptr;
    };
    auto knownListedIn = [&](const std::vector<Component>& walked) -> const FolderLook* {
        if (!followsCurrent(walked) || walked.size() >= currentListedIn.size())
            return nullptr;
        const auto& look = currentListedIn[walked.size()];
        return look ? &*look : nullptr;
    };

    auto pieces = CodePage932::split(rest, '\\');
    std::size_t lastName = pieces.size();
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].empty())
            lastName = i;
    bool exists = true;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string_view name = pieces[i];
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            if (!resolved.components.empty())
                resolved.components.pop_back();
            continue;
        }
        // "NAME." is NAME without an extension, as the DOS system reads it; a name with a dot
        // of its own ("A.B.", "...") keeps it and stays the invalid name it is.
        if (CodePage932::endsWith(name, '.') &&
            CodePage932::findFirst(name, '.') == name.size() - 1)
            name.remove_suffix(1);
        const bool isLast = i == lastName;
        if (name.find('/') != std::string_view::npos)
            return std::unexpected(DosError::PathNotFound);
        const HostPath directory = hostOf(resolved.components);
        std::optional<struct stat> seen;
        auto entry = VEKO74_TRY(lookUp(directory, name, names, knownAt(resolved.components),
                                       knownListedIn(resolved.components), seen));
        if (seen && !device)
            device = seen->st_dev;
        HostPath found = std::move(entry.host);
        Text dos = std::move(entry.dos);
        if (found.empty()) {
            if (!isLast)
                return std::unexpected(DosError::PathNotFound);
            if (last == LastName::MustExist)
                return std::unexpected(DosError::FileNotFound);
            // A new name is made as spelt, and only a valid 8.3 one, never "X\" as a file.
            if (!DosNames::isValidShortName(name) || CodePage932::endsWith(rest, '\\'))
                return std::unexpected(DosError::PathNotFound);
            found = HostPath(CodePage932::toUtf8(name));
            dos = Text(name);
            exists = false;
        } else if (i + 1 < pieces.size()) {
            // A "\" after a name makes it a folder: "F.TXT\" is no way to the file F.TXT.
            const auto status = HostCalls::stat(HostFolder::join(directory, found).c_str());
            if (!status || !S_ISDIR(status->st_mode))
                return std::unexpected(DosError::PathNotFound);
        }
        // What was seen by the name as spelt is this entry's only where the name is its own.
        const bool seenIsEntry = isLast && exists && found.bytes() == CodePage932::toUtf8(name);
        resolved.entry = seenIsEntry ? seen : std::nullopt;
        resolved.components.push_back({std::move(found), std::move(dos)});
    }
    resolved.host = hostOf(resolved.components);
    resolved.exists = exists;
    return resolved;
}

// The DOS names come first, so a name that could be one needs the listing; any other name is
// found by its host spelling without one, where the folder tells case apart. A folder that may
// be entered but not listed is still walked through, by the exact host spelling or by the name
// the walk to the current directory found there, both known without a listing; what is found
// there has its own name or its first alias as its DOS name, since its neighbours cannot be seen.
std::expected<PathResolver::Component, DosError>
PathResolver::lookUp(const HostPath& directory, std::string_view name, Names names,
                     const Component* known, const FolderLook* knownListedIn,
                     std::optional<struct stat>& seen) {
    const HostPath spelling(CodePage932::toUtf8(name));
    auto found = [&](const HostPath& hostName) -> std::expected<bool, DosError> {
        const auto status = HostCalls::lstat(HostFolder::join(directory, hostName).c_str());
        if (status) {
            if (hostName == spelling)
                seen = *status;
            return true;
        }
        if (status.error() == ENOENT)
            return false;
        return PosixError::failure(status.error(), MissingEntry::Path);
    };
    // A name that is no valid 8.3 name is nobody's DOS name. An 8.3 name in upper case that
    // exists as spelt sorts before each of its case twins, so it keeps its name: the paths the
    // expansion gives find their entries without a listing too.
    const bool valid = DosNames::isValidShortName(name);
    if (names == Names::HostOnly && (!valid || (CodePage932::toUpper(name) == name &&
                                                CodePage932::fromUtf8(spelling.bytes()) == name))) {
        auto exact = VEKO74_TRY(found(spelling));
        // A medium that ignores case (exFAT, NTFS through FUSE, many shares) finds the name in
        // any case, and a FUSE driver then keeps each spelling as a file of its own, whose
        // readers miss what the other one wrote. Only where the name with every letter's case
        // turned is missing is the spelling surely the entry's own; otherwise the listing tells.
        if (exact) {
            const CaseCheck check = caseCheckOf(spelling);
            if (check == CaseCheck::NoneNeeded)
                return Component{spelling, {}};
            if (check == CaseCheck::TurnedName) {
                auto twin = found(caseTurned(spelling));
                if (twin && !*twin)
                    return Component{spelling, {}};
            }
        }
    }
    // The folders on the way to the current directory are listed once: while one looks as it
    // did then, the listing would give the same names again.
    if (known && knownListedIn && CodePage932::equalsIgnoringCase(known->dos, name) &&
        looksAsBefore(directory, *knownListedIn))
        return *known;
    auto hostNames = HostFolder::names(directory);
    if (hostNames) {
        const long index = DosNames::find(name, *hostNames);
        if (index < 0)
            return Component{};
        const auto at = static_cast<std::size_t>(index);
        Component entry{(*hostNames)[at], {}};
        if (names == Names::WithDos)
            entry.dos = std::move(DosNames::assign(*hostNames)[at]);
        return entry;
    }
    if (hostNames.error() != DosError::AccessDenied)
        return std::unexpected(hostNames.error());
    if (known && (known->host == spelling || CodePage932::equalsIgnoringCase(known->dos, name)))
        return *known;
    auto exact = VEKO74_TRY(found(spelling));
    if (!exact)
        return Component{};
    auto own = CodePage932::fromUtf8(spelling.bytes());
    return Component{spelling, own && DosNames::isValidShortName(*own) ? std::move(*own)
                                                                       : DosNames::alias(spelling)};
}

std::expected<void, DosError> PathResolver::setCurrentDirectory(std::string_view path) {
    if (path.empty() || tooLong(path))
        return std::unexpected(DosError::PathNotFound);
    start();
    const char letter = DosPath::driveOf(path);
    std::vector<Component> components;
    HostPath host;
    if (letter != 0 && path.size() == 2) {
        const Drive* drive = table_.find(letter);
        if (!drive || !isDriveReady(letter))
            return std::unexpected(DosError::InvalidDrive);
        components = stateOf(letter).current;
        host = HostPath(drive->hostRoot);
        for (const auto& component : components)
            host = HostFolder::join(host, component.host);
    } else {
        auto resolved = resolve(path, LastName::MustExist, Names::WithDos);
        if (!resolved) {
            return std::unexpected(resolved.error() == DosError::FileNotFound
                                       ? DosError::PathNotFound
                                       : resolved.error());
        }
        components = std::move(resolved->components);
        host = std::move(resolved->host);
    }
    const auto status =
        VEKO74_TRY(PosixError::translated(HostCalls::stat(host.c_str()), MissingEntry::Path));
    if (!S_ISDIR(status.st_mode))
        return std::unexpected(DosError::PathNotFound);
    VEKO74_TRY(PosixError::translated(HostCalls::changeWorkingDirectory(host.c_str()),
                                      MissingEntry::Path));
    const char drive = letter != 0 ? letter : currentDrive_;
    DriveState& state = stateOf(drive);
    // The looks of the folders kept are those of the names the new walk shares with the old.
    std::vector<std::optional<FolderLook>> listedIn(components.size());
    for (std::size_t k = 0;
         k < components.size() && k < state.current.size() && k < state.currentListedIn.size() &&
         components[k].host == state.current[k].host && components[k].dos == state.current[k].dos;
         ++k)
        listedIn[k] = state.currentListedIn[k];
    state.current = std::move(components);
    state.currentListedIn = std::move(listedIn);
    currentDrive_ = drive;
    return {};
}

std::expected<Text, DosError> PathResolver::currentDirectory(char drive) {
    start();
    const char letter = drive == 0 ? currentDrive_ : CodePage932::lowerAscii(drive);
    if (!table_.find(letter))
        return std::unexpected(DosError::InvalidDrive);
    Text path(1, CodePage932::upperAscii(letter));
    path += ":\\";
    const auto& components = stateOf(letter).current;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            path += '\\';
        path += components[i].dos;
    }
    return path;
}

char PathResolver::currentDrive() {
    // The walk to the start directory sets the drive before its first host call, so it need not
    // be waited for here: the window asks this without waiting on a medium.
    if (start_ == Start::NotBegun)
        start();
    return currentDrive_;
}

// Each drive's way to its current directory, with the looks of the folders whose listings named
// it, which hold only beside that way.
struct PathResolver::Kept : CurrentPlaces {
    char drive = 'c';
    std::array<std::vector<Component>, 26> current;
    std::array<std::vector<std::optional<FolderLook>>, 26> currentListedIn;
};

std::unique_ptr<CurrentPlaces> PathResolver::currentPlaces() {
    start();
    auto kept = std::make_unique<Kept>();
    kept->drive = currentDrive_;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        kept->current[i] = states_[i].current;
        kept->currentListedIn[i] = states_[i].currentListedIn;
    }
    return kept;
}

void PathResolver::returnTo(const CurrentPlaces& places) {
    // Places another resolver kept mean nothing here.
    const auto* kept = dynamic_cast<const Kept*>(&places);
    if (kept == nullptr)
        return;
    currentDrive_ = kept->drive;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        states_[i].current = kept->current[i];
        states_[i].currentListedIn = kept->currentListedIn[i];
    }
}

std::expected<void, DosError> PathResolver::followCurrentDirectory() {
    start();
    const Drive* drive = table_.find(currentDrive_);
    if (!drive)
        return std::unexpected(DosError::InvalidDrive);
    HostPath host(drive->hostRoot);
    for (const auto& component : stateOf(currentDrive_).current)
        host = HostFolder::join(host, component.host);
    return PosixError::translated(HostCalls::changeWorkingDirectory(host.c_str()),
                                  MissingEntry::Path);
}

// A drive is ready while its root is a directory on the device it was first seen on.
bool PathResolver::isDriveReady(char drive) {
    const Drive* found = table_.find(drive);
    if (!found)
        return false;
    const auto root = HostCalls::stat(found->hostRoot.c_str());
    if (!root || !S_ISDIR(root->st_mode))
        return false;
    const struct stat& status = *root;
    DriveState& state = stateOf(found->letter);
    if (!state.deviceRecorded) {
        state.deviceRecorded = true;
        state.device = status.st_dev;
    }
    return state.device == status.st_dev;
}

std::vector<Drive> PathResolver::drives() const {
    return table_.drives();
}

} // namespace platform
