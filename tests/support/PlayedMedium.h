#pragma once

#include "platform/private/HostCalls.h"

#include <string>

// Plays, on whatever disk a test works on, a medium that refuses some host calls, as FUSE media
// do: each refusal is the errno that call fails with (0: the host's own call). Put in force for
// the object's lifetime, with what the platform remembered of each mount's refusals forgotten
// at both ends; only one at a time. Counts the calls the platform makes, refused or not.
class PlayedMedium {
public:
    struct Refusals {
        bool ignoresCase = false;    // lstat finds a name in any case (exFAT, NTFS through FUSE)
        long long linksOwnedBy = -1; // lstat shows every symbolic link as this user's (-1: as is)
        int noReplaceFlag = 0;       // renameat2 with RENAME_NOREPLACE (EINVAL on exFAT, NTFS, FAT)
        int hardLinks = 0;           // linkat (EPERM on exFAT and FAT)
        int reserving = 0;           // fallocate (EOPNOTSUPP on every FUSE medium)
        int modes = 0;               // fchmod (ENOSYS on FAT); a new file then gets 0755
        int owners = 0;              // fchown
        int times = 0;               // utimensat
        int unnamedFiles = 0;        // open with O_TMPFILE (EOPNOTSUPP on every FUSE medium)
        long long freeShownBeyond = 0; // bytes the free room counted shows beyond what there is
        long long heldBackForRoot = 0; // bytes counted free (f_bfree) that only root may take,
                                       // which this process cannot (f_bavail stays)
        // The medium goes away once this many bytes of regular files were read (-1: never):
        // every read after that fails with goneReadError or, where it is 0, finds the file's end.
        long long goneAfterBytes = -1;
        int goneReadError = 0;
        // Another user who owns the regular file at this host path (empty: none) puts a symbolic
        // link to swapLinkTo in its place right after the platform's first look (lstat) at it,
        // which shows the file as swapOwner's, as one racing a write would.
        std::string swapPath = {};
        std::string swapLinkTo = {};
        long long swapOwner = -1;
    };
    explicit PlayedMedium(Refusals refusals);
    ~PlayedMedium();
    PlayedMedium(const PlayedMedium&) = delete;
    PlayedMedium& operator=(const PlayedMedium&) = delete;

    // How often the platform asked for each, since the medium was put in force.
    int noReplaceRenames() const;
    int hardLinks() const;

private:
    platform::SeamGuard<const platform::HostCalls::MediumCalls> inForce_;
};
