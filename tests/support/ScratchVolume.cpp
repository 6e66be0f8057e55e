#include "support/ScratchVolume.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* FillerName = "~FILLER";
constexpr const char* InodesName = "~INODES";

[[noreturn]] void fail(std::string_view what, const std::string& path) {
    throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(errno));
}

void removeAll(const std::string& path) {
    std::error_code ignored;
    // Folders a test made unwritable must be writable again before their entries can go.
    for (auto it = fs::recursive_directory_iterator(path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
}

// The FUSE FAT driver of Debian 12 says EPERM where a volume is full.
bool isFullFat(int fd, int error) {
    struct statvfs volume {};
    return error == EPERM && ::fstatvfs(fd, &volume) == 0 && volume.f_bfree == 0;
}

} // namespace

std::string ScratchVolume::mediumKind() {
    const char* kind = std::getenv("VEKO74_MEDIA_KIND");
    return kind != nullptr && *kind != '\0' ? kind : "none";
}

std::expected<ScratchVolume, std::string> ScratchVolume::open(Kind kind) {
    const char* variable = kind == Kind::Small   ? "VEKO74_SMALL_VOLUME"
                           : kind == Kind::Other ? "VEKO74_OTHER_VOLUME"
                                                 : "VEKO74_MEDIA_ROOT";
    ScratchVolume volume;
    std::string place;
    if (const char* given = std::getenv(variable); given != nullptr && *given != '\0') {
        place = given;
    } else if (kind == Kind::Medium) {
        if (const char* why = std::getenv("VEKO74_MEDIA_SKIP"); why != nullptr && *why != '\0')
            return std::unexpected(mediumKind() + " medium: " + why);
        return std::unexpected(std::string("no test medium (VEKO74_MEDIA_ROOT is not set); ") +
                               "scripts/with-test-media.sh mounts each medium and runs these");
    } else {
        if (::geteuid() != 0)
            return std::unexpected(std::string("set ") + variable +
                                   " to a tmpfs of the user's own to run this as an ordinary user");
        char pattern[] = "/tmp/v7XXXXXX";
        if (!::mkdtemp(pattern))
            return std::unexpected(std::string("no private folder: ") + std::strerror(errno));
        // Few inodes on the small one, so that a test can take them all.
        const char* options =
            kind == Kind::Small ? "size=4m,nr_inodes=512,mode=0700" : "size=16m,mode=0700";
        if (::mount("tmpfs", pattern, "tmpfs", MS_NOSUID | MS_NODEV, options) != 0) {
            const std::string reason = std::strerror(errno);
            ::rmdir(pattern);
            return std::unexpected("cannot mount a tmpfs (" + reason + "); set " + variable);
        }
        volume.mountedHere_ = pattern;
        place = pattern;
    }
    std::string pattern = place + "/v7XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return std::unexpected("cannot make a folder on " + place + ": " + std::strerror(errno));
    volume.folder_ = pattern;
    volume.onMedium_ = kind == Kind::Medium;
    return volume;
}

ScratchVolume::ScratchVolume(ScratchVolume&& other) noexcept
    : mountedHere_(std::move(other.mountedHere_)), folder_(std::move(other.folder_)),
      onMedium_(other.onMedium_) {
    other.mountedHere_.clear();
    other.folder_.clear();
}

ScratchVolume::~ScratchVolume() {
    if (!folder_.empty())
        removeAll(folder_);
    if (!mountedHere_.empty()) {
        ::umount2(mountedHere_.c_str(), MNT_DETACH);
        ::rmdir(mountedHere_.c_str());
    }
}

std::string ScratchVolume::path(std::string_view relative) const {
    return folder_ + "/" + std::string(relative);
}

void ScratchVolume::fill() {
    // A variable that names a folder of a big disk by mistake must not fill that disk.
    struct statvfs volume {};
    if (::statvfs(folder_.c_str(), &volume) != 0)
        fail("statvfs", folder_);
    constexpr unsigned long long Largest = 1ULL << 30;
    if (static_cast<unsigned long long>(volume.f_blocks) * volume.f_frsize > Largest)
        throw std::runtime_error("will not fill " + folder_ +
                                 ": its volume is larger than a test volume (1 GiB)");
    const std::string filler = path(FillerName);
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("open", filler);
    const std::vector<char> block(1 << 16, 'F');
    // A write that does not fit may fail whole (FUSE media do), so smaller ones follow until a
    // single byte does not fit either.
    std::size_t piece = block.size();
    for (;;) {
        const ssize_t written = ::write(fd, block.data(), piece);
        if (written > 0)
            continue;
        if (written < 0 && errno == EINTR)
            continue;
        const int error = errno;
        // Some media drivers say so in their own words: fusefat with EPERM, sshfs with EIO.
        const bool full = written == 0 || error == ENOSPC || error == EDQUOT ||
                          isFullFat(fd, error) || (onMedium_ && (error == EPERM || error == EIO));
        if (full && piece > 1) {
            piece /= 2;
            continue;
        }
        ::close(fd);
        if (!full) {
            errno = error;
            fail("write", filler);
        }
        return;
    }
}

void ScratchVolume::leaveFree(long long bytes) {
    const std::string filler = path(FillerName);
    struct stat status {};
    if (::stat(filler.c_str(), &status) != 0)
        fail("stat", filler);
    struct statvfs volume {};
    if (::statvfs(folder_.c_str(), &volume) != 0)
        fail("statvfs", folder_);
    const long long block = static_cast<long long>(volume.f_frsize);
    const long long kept = status.st_size - bytes / block * block;
    // Asked only for a change: the FUSE FAT driver refuses a cut to the length a file has.
    if (std::max(kept, 0LL) != status.st_size &&
        ::truncate(filler.c_str(), std::max(kept, 0LL)) != 0)
        fail("truncate", filler);
}

bool ScratchVolume::takeEveryInode() {
    struct statvfs volume {};
    if (::statvfs(folder_.c_str(), &volume) != 0)
        fail("statvfs", folder_);
    if (volume.f_favail > 20000)
        return false;
    const std::string inodes = path(InodesName);
    if (::mkdir(inodes.c_str(), 0700) != 0)
        fail("mkdir", inodes);
    // Counted once the folder is made, which may take a count of its own.
    struct statvfs before {};
    if (::statvfs(folder_.c_str(), &before) != 0)
        fail("statvfs", folder_);
    for (int i = 0;; ++i) {
        const std::string name = inodes + "/" + std::to_string(i);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == ENOSPC || errno == EDQUOT || (onMedium_ && errno == EPERM))
                return true;
            fail("open", name);
        }
        ::close(fd);
        // A volume whose count does not go down with a new file keeps none (exFAT, FAT): taking
        // "every inode" there would never end.
        if (i == 0) {
            struct statvfs after {};
            if (::statvfs(folder_.c_str(), &after) != 0)
                fail("statvfs", folder_);
            if (after.f_favail >= before.f_favail)
                return false;
        }
    }
}

void ScratchVolume::write(std::string_view relative, const std::string& bytes) const {
    std::ofstream(path(relative), std::ios::binary) << bytes;
}

std::string ScratchVolume::read(std::string_view relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    if (!in)
        return "(missing)";
    return {std::istreambuf_iterator<char>(in), {}};
}
