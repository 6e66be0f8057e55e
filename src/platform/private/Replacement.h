#pragma once

#include "platform/DosError.h"
#include "platform/HostPath.h"
#include "platform/private/PlantedLink.h"
#include "platform/private/UniqueFd.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <optional>

namespace platform {

// A whole new content for a file, written where it cannot harm the file until it is complete:
// an unnamed file beside the target where the host can make one, else a hidden file beside it,
// which takes the target's place, with its mode and owner, only when every byte was written.
// Where no file beside it can work (the file has more than one name, its folder takes no new
// entries, its volume has no room for a second copy), the file itself is written over, and only
// once the volume is known to take all of the bytes. The failure that happened first is the one
// reported.
class Replacement {
public:
    // Whether the bytes must be on the disk, their folder included, before they count as
    // written: a save must survive a power cut, a copy can do without the wait.
    enum class Durability { AsWritten, OnDisk };
    // Whether the bytes are to take the file's place (commit) or be dropped (roll back).
    enum class Outcome { PutInPlace, Discard };
    // Where the bytes of an existing file go: beside it wherever that can work, or over its old
    // ones (a save whose file beside it ran out of room half-way tries again so).
    enum class Placement { BesideWherePossible, InPlace };

    struct Opened;

    // Opens the descriptor for a replacement of the host entry (links followed), which exists
    // or not as targetExists says, with the plan for its end; length is the number of bytes to
    // come, for the room checks. An existing file whose volume has no room for a second copy of
    // length bytes (no blocks, no inode for the file beside it) is written in place, where its
    // own blocks count. The caller has refused what may not be written, and its verdict names
    // the file the write must reach: an entry that leads elsewhere by the time its name is
    // followed is refused (AccessDenied) before anything is touched. The handle table takes the
    // descriptor and the plan.
    static std::expected<Opened, DosError>
    open(const HostPath& host, bool targetExists, std::int64_t length, Durability durability,
         Placement placement = Placement::BesideWherePossible, PlantedLink::Verdict verdict = {});
    // The same, where the caller just took the entry's own status (lstat): seen, if it is no
    // link, is the file itself, and the medium is not asked again.
    static std::expected<Opened, DosError> openAfterLook(const HostPath& host, bool targetExists,
                                                         std::int64_t length, Durability durability,
                                                         Placement placement,
                                                         PlantedLink::Verdict verdict,
                                                         const std::optional<struct stat>& seen);

    // Written in place: neither a hidden file beside the target nor an unnamed one.
    bool inPlace() const { return form_ == Form::InPlace; }
    // Written beside a file that exists, which could be written in place instead.
    bool besideExistingFile() const { return targetExists_ && !inPlace(); }

    // The end, with fd, the replacement's open descriptor, which it closes. Written in place,
    // the file is cut to the bytes written (put in place) or keeps what reached it (dropped); a
    // complete file beside the target is flushed as asked, given the target's mode and owner
    // and, if unnamed, the new file's name or (over an existing file) a temporary's hidden one.
    // Then the bytes take the file's place when every one was written and they were to; otherwise
    // the file stays as it was (or, written in place and so incomplete, keeps its name and what it
    // holds). written is how the bytes fared so far; the result is how the end did.
    std::expected<void, DosError> close(int fd, Outcome outcome,
                                        std::expected<void, DosError> written);

    // The program ends with the replacement open on fd: it takes nobody's place.
    void abandon(int fd);

private:
    // Where the bytes go: an unnamed file beside the target (named once complete: with a new
    // file's own name, Named, or else with a hidden one), a hidden file beside it, or the
    // target itself.
    enum class Form { Unnamed, Named, Hidden, InPlace };

    Replacement() = default;

    std::expected<void, DosError> settle(int fd, Outcome outcome,
                                         std::expected<void, DosError> written);
    std::expected<void, DosError> finish(Outcome outcome, std::expected<void, DosError> written);
    // A save's folder is flushed once its new name is in.
    void syncFolder() const;

    Form form_ = Form::Hidden;
    HostPath temporary_; // the hidden file written; empty for the in-place and unnamed forms
    HostPath target_;    // the host file it replaces (links followed), or the new name
    bool targetExists_ = false;
    Durability durability_ = Durability::AsWritten;
    mode_t mode_ = 0;
    bool madeWithMode_ = false; // the file beside was made with mode_ already
    uid_t owner_ = 0;
    gid_t group_ = 0;
    struct stat former_ {};        // written in place: the file as it was before, length and times
    PlantedLink::Verdict verdict_; // the file the write must reach, where that is asked

    static std::expected<Opened, DosError> openInPlace(Replacement replacement,
                                                       std::int64_t length);
};

// A replacement's open descriptor and the plan for its end, handed to the handle table.
struct Replacement::Opened {
    UniqueFd fd;
    Replacement plan;
};

} // namespace platform
