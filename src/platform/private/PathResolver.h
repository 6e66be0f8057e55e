#pragma once

#include "platform/CurrentPlaces.h"
#include "platform/DosError.h"
#include "platform/HostPath.h"
#include "platform/Text.h"
#include "platform/private/DriveTable.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// DOS paths to host paths: drive letters over host folders, each drive with its own current
// directory, names found among the DOS names (8.3 names and aliases) of each host folder. The
// drive holding the start directory is the current drive, with that directory; every other drive
// starts at its root. Nothing is read from the host until first use.
class PathResolver {
public:
    // One name on the way from a drive's root: the host's spelling and the DOS one (the latter
    // filled only where asked for).
    struct Component {
        HostPath host;
        Text dos;
    };
    // Whether the last name of a path must name an existing entry, or may be a new valid 8.3
    // name.
    enum class LastName { MustExist, MayBeMissing };
    // Whether the DOS name of each component is wanted, which may take a listing of its folder.
    enum class Names { HostOnly, WithDos };
    // Where a path leads: its drive, the names from the drive's root, the host path, and
    // whether the entry exists. Where the walk looked at the last entry by its name, what it saw
    // (links not followed) comes along, so that the caller need not ask the medium again.
    struct Resolved {
        const Drive* drive = nullptr;
        std::vector<Component> components;
        HostPath host;
        bool exists = false;
        std::optional<struct stat> entry;
    };

    PathResolver(DriveTable drives, HostPath startDirectory);

    // The entry a DOS path (code page 932) means. Too long a path or a NUL in it is path not
    // found; an unknown or unready drive is invalid drive; a missing folder on the way is path
    // not found, a missing last name file not found unless it may be missing.
    std::expected<Resolved, DosError> resolve(std::string_view path, LastName last, Names names);

    // Makes a folder the current directory of its drive ("X:" alone makes X the current drive)
    // and the host's working directory; the drive of the path becomes the current drive.
    std::expected<void, DosError> setCurrentDirectory(std::string_view path);
    // "X:\" and the DOS names down to a drive's current directory; drive 0 is the current one.
    std::expected<Text, DosError> currentDirectory(char drive = 0);
    char currentDrive();

    // The current drive and every drive's current directory, to be put back by returnTo; both
    // touch only what the resolver keeps.
    std::unique_ptr<CurrentPlaces> currentPlaces();
    void returnTo(const CurrentPlaces& places);
    // Makes the host's working directory the current directory of the current drive.
    std::expected<void, DosError> followCurrentDirectory();

    std::vector<Drive> drives() const;
    // True while a drive's root is a directory on the device it was first seen on.
    bool isDriveReady(char drive);

private:
    struct Kept;
    // What a folder looked like just before it was listed: while it looks the same, its names
    // and their DOS names are those of that listing.
    struct FolderLook {
        dev_t device;
        ino_t inode;
        off_t size;
        nlink_t links;
        timespec modified;
        timespec changed;
    };
    struct DriveState {
        std::vector<Component> current;
        // For each name of current, how the folder holding it looked when the listing that named
        // it was read; none where that listing may not hold (a folder changed just then).
        std::vector<std::optional<FolderLook>> currentListedIn;
        bool deviceRecorded = false;
        dev_t device = 0;
    };

    // Walks to the start directory on the first call. A call made while another thread walks
    // there (letting the services' lock go at each host call) waits until it has arrived, so
    // that no call goes by the drives' state from before the walk.
    void start();
    void walkToStartDirectory();
    DriveState& stateOf(char letter);
    // The walk of resolve() from the drive's root or current directory, path less its drive;
    // device is that of the first entry the walk looked at by its name, where it did.
    std::expected<Resolved, DosError> walk(const Drive& drive, char letter, std::string_view rest,
                                           LastName last, Names names,
                                           std::optional<dev_t>& device);
    // How a folder looks now, where its listing read next will hold for as long as it keeps
    // that look: not when it was changed within a tick of its clock, as a change in the same
    // tick would leave its time as it was, nor where its times are kept in whole seconds.
    static std::optional<FolderLook> lookBeforeListing(const HostPath& directory);
    static bool looksAsBefore(const HostPath& directory, const FolderLook& before);
    // The entry a name means in a host folder; an empty host when no entry has it. known is
    // what the walk to the drive's current directory found at this place, if it passes here,
    // and knownListedIn how the folder looked when it was listed for that walk; seen is what a
    // look at the entry by its name saw, where one was made.
    static std::expected<Component, DosError>
    lookUp(const HostPath& directory, std::string_view name, Names names, const Component* known,
           const FolderLook* knownListedIn, std::optional<struct stat>& seen);

    DriveTable table_;
    HostPath startDirectory_;
    enum class Start { NotBegun, Walking, Done };
    Start start_ = Start::NotBegun;
    char currentDrive_ = 'c';
    std::array<DriveState, 26> states_{};
};

} // namespace platform
