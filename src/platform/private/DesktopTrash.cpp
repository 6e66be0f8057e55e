#include "platform/private/DesktopTrash.h"

#include "platform/Try.h"
#include "platform/private/HostCalls.h"
#include "platform/private/HostFolder.h"
#include "platform/private/NoReplaceRename.h"
#include "platform/private/UniqueFd.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <optional>
#include <random>

namespace platform {

namespace {

// Which mount an entry lies on. A rename works only within one mount, so where the host tells
// the mount apart (as it does for a bind mount of the same file system) that decides.
struct Volume {
    unsigned major = 0;
    unsigned minor = 0;
    std::optional<std::uint64_t> mount;

    bool operator==(const Volume& other) const {
        return major == other.major && minor == other.minor &&
               (!mount || !other.mount || *mount == *other.mount);
    }
};

HostResult<Volume> volumeOf(int directory, const char* path, int flags) {
    const auto status = VEKO74_TRY(HostCalls::statx(directory, path, flags, STATX_MNT_ID));
    Volume volume{status.stx_dev_major, status.stx_dev_minor, std::nullopt};
    if (status.stx_mask & STATX_MNT_ID)
        volume.mount = status.stx_mnt_id;
    return volume;
}

// The highest folder above a real (link-free) path that is still on the same mount.
HostPath topOfMount(HostPath folder, const Volume& volume) {
    while (folder.bytes() != "/") {
        const HostPath parent = HostFolder::parentOf(folder);
        const auto above = volumeOf(AT_FDCWD, parent.c_str(), 0);
        if (!above || !(*above == volume))
            break;
        folder = parent;
    }
    return folder;
}

// The nearest folder on the way to path that exists (path itself when it does).
HostPath nearestExisting(HostPath path) {
    while (path.bytes() != "/") {
        const auto status = HostCalls::stat(path.c_str());
        if (status || status.error() != ENOENT)
            break;
        path = HostFolder::parentOf(path);
    }
    return path;
}

enum class Missing { Make, Fail };

// A folder inside another, never through a symbolic link.
HostResult<UniqueFd> openFolder(int parent, const char* name, Missing missing) {
    if (missing == Missing::Make)
        if (auto made = HostCalls::mkdirat(parent, name, 0700); !made && made.error() != EEXIST)
            return std::unexpected(made.error());
    return HostCalls::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Makes every missing folder of an absolute path (mode 0700, as a user's data folder is made).
HostResult<> makeFolders(const HostPath& folder) {
    const std::string& path = folder.bytes();
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty())
            if (auto made = HostCalls::mkdir(part.c_str(), 0700); !made && made.error() != EEXIST)
                return made;
        if (slash == std::string::npos)
            return {};
    }
}

bool isFolderOwnedBy(int folder, uid_t user) {
    const auto status = HostCalls::fstat(folder);
    return status && S_ISDIR(status->st_mode) && status->st_uid == user;
}

// A trash folder at the top of a mount: .Trash/UID when .Trash is a real folder with the
// sticky bit (only then can users not take each other's folders there), else .Trash-UID. Either
// must be the user's own.
HostResult<UniqueFd> trashAtTop(const HostPath& top, uid_t user) {
    // Only walked through, never read: a top the user may enter but not list (mode 311 or 711)
    // still holds the user's trash.
    const auto topFolder =
        VEKO74_TRY(HostCalls::open(top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const std::string uid = std::to_string(user);
    if (auto shared = openFolder(topFolder.get(), ".Trash", Missing::Fail)) {
        if (const auto status = HostCalls::fstat(shared->get());
            status && (status->st_mode & S_ISVTX) != 0)
            if (auto own = openFolder(shared->get(), uid.c_str(), Missing::Make);
                own && isFolderOwnedBy(own->get(), user))
                return std::move(*own);
    }
    auto own = VEKO74_TRY(openFolder(topFolder.get(), (".Trash-" + uid).c_str(), Missing::Make));
    if (!isFolderOwnedBy(own.get(), user))
        return std::unexpected(EPERM);
    return own;
}

// The name under which the file is kept: its own first, then numbered before the extension,
// then (in a trash crowded with that name) at random; always short enough for its info file.
std::string trashName(std::string_view name, unsigned attempt) {
    constexpr std::string_view InfoSuffix = ".trashinfo";
    std::string_view base = name;
    std::string_view extension;
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) {
        base = name.substr(0, dot);
        extension = name.substr(dot);
    }
    std::string number = attempt > 1 ? "." + std::to_string(attempt) : std::string();
    if (number.size() + extension.size() + InfoSuffix.size() >= NAME_MAX / 2) {
        base = name;
        extension = {};
    }
    const std::size_t room = NAME_MAX - InfoSuffix.size() - number.size() - extension.size();
    if (base.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
            --cut; // never half a UTF-8 character
        base = base.substr(0, cut);
    }
    return std::string(base) + number + std::string(extension);
}

std::string deletionDate() {
    const std::tm local = HostCalls::localtime(HostCalls::time());
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

} // namespace

DesktopTrash DesktopTrash::ofUser() {
    std::string dataHome;
    const char* data = HostCalls::getenv("XDG_DATA_HOME");
    const char* home = HostCalls::getenv("HOME");
    if (data && data[0] == '/')
        dataHome = data;
    else if (home && home[0] == '/')
        dataHome = std::string(home) + "/.local/share";
    return DesktopTrash(HostPath(std::move(dataHome)), HostCalls::geteuid());
}

DesktopTrash::DesktopTrash(HostPath dataHome, uid_t user) : user_(user) {
    std::string folder = dataHome.bytes();
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    dataHome_ = HostPath(std::move(folder));
}

HostResult<> DesktopTrash::put(const HostPath& entry) const {
    const std::string& hostPath = entry.bytes();
    if (!hostPath.starts_with('/') || hostPath.ends_with('/'))
        return std::unexpected(EINVAL);
    const HostPath folder = HostFolder::parentOf(entry);
    const std::string name = hostPath.substr(hostPath.rfind('/') + 1);
    const auto volume = VEKO74_TRY(volumeOf(AT_FDCWD, folder.c_str(), 0));

    HostResult<UniqueFd> trash = std::unexpected(EXDEV);
    const HostPath homeTrash =
        dataHome_.empty() ? HostPath() : HostPath(dataHome_.bytes() + "/Trash");
    const auto homeVolume = homeTrash.empty()
                                ? HostResult<Volume>(std::unexpected(ENOENT))
                                : volumeOf(AT_FDCWD, nearestExisting(homeTrash).c_str(), 0);
    if (homeVolume && *homeVolume == volume) {
        VEKO74_TRY(makeFolders(dataHome_));
        const auto data =
            VEKO74_TRY(HostCalls::open(dataHome_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        trash = openFolder(data.get(), "Trash", Missing::Make);
    } else {
        const HostPath real = VEKO74_TRY(HostCalls::realpath(folder.c_str()));
        trash = trashAtTop(topOfMount(real, volume), user_);
    }
    if (!trash)
        return std::unexpected(trash.error());
    // The folder reached must be on the file's own mount: anything else would be a copy.
    if (const auto trashVolume = volumeOf(trash->get(), "", AT_EMPTY_PATH);
        !trashVolume || !(*trashVolume == volume))
        return std::unexpected(EXDEV);
    auto files = VEKO74_TRY(openFolder(trash->get(), "files", Missing::Make));
    auto info = VEKO74_TRY(openFolder(trash->get(), "info", Missing::Make));

    const std::string content =
        "[Trash Info]\nPath=" + percentEncoded(entry) + "\nDeletionDate=" + deletionDate() + "\n";
    constexpr unsigned NumberedAttempts = 64;
    constexpr unsigned RandomAttempts = 64;
    std::minstd_rand random{std::random_device{}()};
    for (unsigned attempt = 1; attempt <= NumberedAttempts + RandomAttempts; ++attempt) {
        const unsigned number =
            attempt <= NumberedAttempts
                ? attempt
                : NumberedAttempts + 1 + static_cast<unsigned>(random() % 1000000000U);
        const std::string kept = trashName(name, number);
        const std::string infoName = kept + ".trashinfo";
        // The info file is made first and exclusively: it holds the name against anyone else
        // putting a file of the same name into this trash at the same time.
        auto infoFile =
            HostCalls::openat(info.get(), infoName.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (!infoFile) {
            if (infoFile.error() == EEXIST)
                continue;
            return std::unexpected(infoFile.error());
        }
        auto written = HostCalls::writeFully(infoFile->get(), content.data(), content.size());
        if (written)
            written = HostCalls::close(infoFile->release());
        if (!written) {
            static_cast<void>(HostCalls::unlinkat(info.get(), infoName.c_str(), 0));
            return written;
        }
        // Never over an entry of the trash, on media without the no-replace rename too.
        const auto moved = NoReplaceRename::rename(AT_FDCWD, entry, files.get(), HostPath(kept));
        if (moved)
            return {};
        static_cast<void>(HostCalls::unlinkat(info.get(), infoName.c_str(), 0));
        if (moved.error() != EEXIST)
            return std::unexpected(moved.error());
    }
    return std::unexpected(EEXIST);
}

std::string DesktopTrash::percentEncoded(const HostPath& path) {
    constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path.bytes()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0x0F];
        }
    }
    return encoded;
}

} // namespace platform
