#include "platform/private/NoReplaceRename.h"

#include "platform/Try.h"
#include "platform/private/HostCalls.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

namespace {

// A mount as the host tells it apart: its device and, where the host gives it, its mount id
// (a device number alone can come back for another medium once the first is gone).
struct Mount {
    unsigned major = 0;
    unsigned minor = 0;
    std::uint64_t id = 0;
    bool operator==(const Mount&) const = default;
};

struct Refusals {
    bool flag = false;  // renameat2 takes no RENAME_NOREPLACE
    bool links = false; // no hard links
};

class RefusalMemory {
public:
    Refusals of(const Mount& mount) {
        const std::lock_guard lock(mutex_);
        for (const auto& [known, refusals] : mounts_)
            if (known == mount)
                return refusals;
        return {};
    }
    void remember(const Mount& mount, bool Refusals::*what) {
        const std::lock_guard lock(mutex_);
        any_.store(true, std::memory_order_release);
        for (auto& [known, refusals] : mounts_)
            if (known == mount) {
                refusals.*what = true;
                return;
            }
        Refusals refusals;
        refusals.*what = true;
        mounts_.emplace_back(mount, refusals);
    }
    // False until some mount refused something: until then no rename needs to look first.
    bool any() const { return any_.load(std::memory_order_acquire); }
    void forget() {
        const std::lock_guard lock(mutex_);
        mounts_.clear();
        any_.store(false, std::memory_order_release);
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<Mount, Refusals>> mounts_;
    std::atomic<bool> any_{false};
};

RefusalMemory& memory() {
    static RefusalMemory refusals;
    return refusals;
}

// The entry itself, not what a link leads to.
struct Entry {
    Mount mount;
    std::uint64_t inode = 0;
    std::uint32_t links = 0;
    bool folder = false;
};

HostResult<Entry> entryAt(int folder, const HostPath& name) {
    const auto found = HostCalls::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW,
                                        STATX_TYPE | STATX_INO | STATX_NLINK | STATX_MNT_ID);
    if (!found)
        return std::unexpected(found.error());
    const struct statx& status = *found;
    Entry entry;
    entry.mount = {status.stx_dev_major, status.stx_dev_minor,
                   (status.stx_mask & STATX_MNT_ID) ? status.stx_mnt_id : 0};
    entry.inode = status.stx_ino;
    entry.links = status.stx_nlink;
    entry.folder = S_ISDIR(status.stx_mode);
    return entry;
}

// The name found is the entry being renamed under another spelling: the same file, which has no
// other name (a folder never has).
bool isSameEntry(const Entry& source, const Entry& found) {
    return found.mount.major == source.mount.major && found.mount.minor == source.mount.minor &&
           found.inode == source.inode && (source.folder || source.links == 1);
}

bool refusesFlag(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

bool refusesLinks(int error) {
    return error == EPERM || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

HostResult<> plainRename(int fromFolder, const HostPath& from, int toFolder, const HostPath& to) {
    return HostCalls::renameat(fromFolder, from.c_str(), toFolder, to.c_str());
}

// The last way: a plain rename once the lookup shows the name free. Another program that makes
// an entry of that name between the two loses it to the rename.
HostResult<> renameWhereFree(const Entry& source, int fromFolder, const HostPath& from,
                             int toFolder, const HostPath& to) {
    if (auto there = entryAt(toFolder, to)) {
        if (!isSameEntry(source, *there))
            return std::unexpected(EEXIST);
    } else if (there.error() != ENOENT) {
        return std::unexpected(there.error());
    }
    return plainRename(fromFolder, from, toFolder, to);
}

} // namespace

HostResult<> NoReplaceRename::rename(int fromFolder, const HostPath& from, int toFolder,
                                     const HostPath& to) {
    RefusalMemory& refusals = memory();
    std::optional<Entry> source;
    Refusals known;
    if (refusals.any()) {
        source = VEKO74_TRY(entryAt(fromFolder, from));
        known = refusals.of(source->mount);
    }

    // A folder moved into itself is refused with EINVAL too; for a folder the refusal counts
    // as the medium's only once a rename without the flag has worked.
    bool flagRefusalUnsure = false;
    if (!known.flag) {
        const auto renamed =
            HostCalls::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE);
        if (renamed)
            return {};
        const int error = renamed.error();
        if (!refusesFlag(error))
            return std::unexpected(error);
        if (!source)
            source = VEKO74_TRY(entryAt(fromFolder, from));
        flagRefusalUnsure = error == EINVAL && source->folder;
        if (!flagRefusalUnsure)
            refusals.remember(source->mount, &Refusals::flag);
    }

    // A folder has no hard links anywhere: it goes the last way.
    if (!source->folder && !known.links) {
        const auto linked = HostCalls::linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0);
        if (linked) {
            const auto unlinked = HostCalls::unlinkat(fromFolder, from.c_str(), 0);
            if (unlinked)
                return {};
            static_cast<void>(HostCalls::unlinkat(toFolder, to.c_str(), 0));
            return unlinked;
        }
        const int error = linked.error();
        if (error == EEXIST) {
            const auto there = entryAt(toFolder, to);
            if (!there || !isSameEntry(*source, *there))
                return std::unexpected(EEXIST);
            return plainRename(fromFolder, from, toFolder, to);
        }
        if (refusesLinks(error))
            refusals.remember(source->mount, &Refusals::links);
        else if (error != EMLINK) // a file with all the links it may have can still be renamed
            return std::unexpected(error);
    }

    auto renamed = renameWhereFree(*source, fromFolder, from, toFolder, to);
    if (renamed && flagRefusalUnsure)
        refusals.remember(source->mount, &Refusals::flag);
    return renamed;
}

void NoReplaceRename::forgetRefusals() {
    memory().forget();
}

} // namespace platform
