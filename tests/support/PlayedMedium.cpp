/*
 * Stands in for the host's file system calls with a table of functions that can fail, alter or cut
 * short what the host does. Constructing a PlayedMedium copies its refusals into file-scope state,
 * zeroes the counters and hands the table to the guard it holds. From then on a call put through
 * that table consults the refusals first, and where none applies goes on to hostMedium(). The
 * destructor gives up the claim, after which another medium can be played.
 */
#include "support/PlayedMedium.h"

#include "platform/private/NoReplaceRename.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Shared by every function of the table below. It has no lock, so set a medium up or take it down
// while no other thread makes medium calls. The table's lstat also writes here: it clears swapPath
// once the swap is done.
PlayedMedium::Refusals refused;
std::atomic<int> noReplaceRenameCalls = 0;
std::atomic<int> hardLinkCalls = 0;
std::atomic<long long> bytesRead = 0;
bool inForce = false;

// Fails the way a system call does, with -1 and the reason in errno, so callers can't tell a
// played refusal from a real one.
int refuse(int error) {
    errno = error;
    return -1;
}

bool sameIgnoringCase(std::string_view one, std::string_view other) {
    // The casts keep bytes above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    return std::ranges::equal(one, other, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// The path with each name that is missing as spelt replaced by the first entry of its folder
// that has it with case ignored, as a medium that ignores case finds it.
std::string withCaseIgnored(std::string_view path) {
    std::string found;
    std::size_t from = path.starts_with('/') ? 1 : 0;
    if (from == 1)
        found = "/";
    // Runs while from is at most the size, so the last name, which has no slash after it, is
    // handled too. For "/a/B" the names are "a" (from 1) and "B" (from 3), then from is 5 and the
    // loop ends. Doubled and trailing slashes give empty names and drop out.
    while (from <= path.size()) {
        std::size_t to = path.find('/', from);
        if (to == std::string_view::npos)
            to = path.size();
        std::string name(path.substr(from, to - from));
        from = to + 1;
        if (name.empty())
            continue;
        const std::string folder = found.empty() ? "." : found;
        struct stat status {};
        // The exact spelling wins where it exists. The folder is searched only after that, and a
        // name without a twin stays as asked, so the final lstat reports it missing.
        if (platform::HostCalls::hostMedium().lstat((folder + "/" + name).c_str(), &status) != 0)
            if (const auto names = platform::HostCalls::folderNames(folder.c_str())) {
                const auto twin =
                    std::ranges::find_if(*names, [&](const platform::HostPath& entry) {
                        return sameIgnoringCase(entry.bytes(), name);
                    });
                if (twin != names->end())
                    name = twin->bytes();
            }
        if (!found.empty() && !found.ends_with('/'))
            found += '/';
        found += name;
    }
    return found;
}

const platform::HostCalls::MediumCalls Played{
    .lstat =
        [](const char* path, struct stat* status) {
            const int found =
                refused.ignoresCase
                    ? platform::HostCalls::hostMedium().lstat(withCaseIgnored(path).c_str(), status)
                    : platform::HostCalls::hostMedium().lstat(path, status);
            // 0 is a real owner (root), which is why only a negative number turns this off.
            if (found == 0 && refused.linksOwnedBy >= 0 && S_ISLNK(status->st_mode))
                status->st_uid = static_cast<uid_t>(refused.linksOwnedBy);
            // The status is already filled in, so the caller is told of a regular file while the
            // path by then holds a link.
            if (found == 0 && !refused.swapPath.empty() && refused.swapPath == path &&
                S_ISREG(status->st_mode)) {
                status->st_uid = static_cast<uid_t>(refused.swapOwner);
                const std::string spare = refused.swapPath + ".swap";
                // The link is made under a spare name beside the file and renamed over it, so the
                // path is never without an entry.
                if (::symlink(refused.swapLinkTo.c_str(), spare.c_str()) != 0 ||
                    ::rename(spare.c_str(), path) != 0)
                    throw std::runtime_error("cannot swap " + refused.swapPath + " for a link");
                // One swap only: later looks at this path show the link itself.
                refused.swapPath.clear();
            }
            return found;
        },
    .renameat2 =
        [](int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
            // Counted before it may be refused. Renames without this flag are neither counted nor
            // refused.
            if (flags & RENAME_NOREPLACE) {
                ++noReplaceRenameCalls;
                if (refused.noReplaceFlag)
                    return refuse(refused.noReplaceFlag);
            }
            return platform::HostCalls::hostMedium().renameat2(fromFolder, from, toFolder, to,
                                                               flags);
        },
    .linkat =
        [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
            ++hardLinkCalls;
            if (refused.hardLinks)
                return refuse(refused.hardLinks);
            return platform::HostCalls::hostMedium().linkat(fromFolder, from, toFolder, to, flags);
        },
    .fallocate =
        [](int fd, int mode, off_t offset, off_t length) {
            if (refused.reserving)
                return refuse(refused.reserving);
            return platform::HostCalls::hostMedium().fallocate(fd, mode, offset, length);
        },
    .fstatvfs =
        [](int fd, struct statvfs* volume) {
            const int counted = platform::HostCalls::hostMedium().fstatvfs(fd, volume);
            // Whole blocks only: 10000 bytes with 4096-byte blocks add 2. The test of f_frsize
            // keeps the division from a zero block size.
            if (counted == 0 && refused.freeShownBeyond > 0 && volume->f_frsize > 0) {
                const auto more =
                    static_cast<fsblkcnt_t>(refused.freeShownBeyond) / volume->f_frsize;
                volume->f_bfree += more;
                volume->f_bavail += more;
            }
            if (counted == 0 && refused.heldBackForRoot > 0 && volume->f_frsize > 0)
                volume->f_bfree +=
                    static_cast<fsblkcnt_t>(refused.heldBackForRoot) / volume->f_frsize;
            return counted;
        },
    .fchmod =
        [](int fd, mode_t mode) {
            if (refused.modes)
                return refuse(refused.modes);
            return platform::HostCalls::hostMedium().fchmod(fd, mode);
        },
    .fchown =
        [](int fd, uid_t owner, gid_t group) {
            if (refused.owners)
                return refuse(refused.owners);
            return platform::HostCalls::hostMedium().fchown(fd, owner, group);
        },
    .utimensat =
        [](int folder, const char* path, const timespec times[2], int flags) {
            if (refused.times)
                return refuse(refused.times);
            return platform::HostCalls::hostMedium().utimensat(folder, path, times, flags);
        },
    .read = [](int fd, void* bytes, size_t count) -> ssize_t {
        struct stat status {};
        // Only regular files run out; pipes and sockets read on as usual.
        if (refused.goneAfterBytes < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
            return platform::HostCalls::hostMedium().read(fd, bytes, count);
        // The allowance is one total over all files and descriptors. With goneAfterBytes 100,
        // reads of 64 bytes get 64, then 36, then the error or the end of file.
        const long long left = std::max(0LL, refused.goneAfterBytes - bytesRead);
        if (left == 0) {
            if (refused.goneReadError)
                return refuse(refused.goneReadError);
            return 0;
        }
        const ssize_t got = platform::HostCalls::hostMedium().read(
            fd, bytes, std::min(count, static_cast<size_t>(left)));
        if (got > 0)
            bytesRead += got;
        return got;
    },
    .openUnnamed =
        [](const char* folder, int flags, mode_t mode) {
            if (refused.unnamedFiles)
                return refuse(refused.unnamedFiles);
            return platform::HostCalls::hostMedium().openUnnamed(folder, flags, mode);
        },
    // A medium that keeps no modes makes a new file with one of its own (FAT's), whatever is
    // asked.
    .createNew =
        [](const char* path, int flags, mode_t mode) {
            return platform::HostCalls::hostMedium().createNew(path, flags,
                                                               refused.modes ? 0755 : mode);
        },
};

// Claims the one place for a played medium and sets it up; the calls to put in force.
const platform::HostCalls::MediumCalls& claimed(const PlayedMedium::Refusals& refusals) {
    // Checked before anything is changed, so a second medium leaves the first one's refusals and
    // counts as they were.
    if (inForce)
        throw std::logic_error("one played medium at a time");
    inForce = true;
    refused = refusals;
    noReplaceRenameCalls = 0;
    hardLinkCalls = 0;
    bytesRead = 0;
    platform::NoReplaceRename::forgetRefusals();
    return Played;
}

} // namespace

// The claimed call is an argument of the guard, so the refusals and counters are ready before the
// guard is built with the table.
PlayedMedium::PlayedMedium(Refusals refusals)
    : inForce_(platform::mediumCallsSeam, claimed(refusals)) {}

PlayedMedium::~PlayedMedium() {
    platform::NoReplaceRename::forgetRefusals();
    inForce = false;
}

int PlayedMedium::noReplaceRenames() const {
    return noReplaceRenameCalls;
}

int PlayedMedium::hardLinks() const {
    return hardLinkCalls;
}
