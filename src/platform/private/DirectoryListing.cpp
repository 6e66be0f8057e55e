#include "platform/private/DirectoryListing.h"

#include "platform/CodePage932.h"
#include "platform/FileAttributes.h"
#include "platform/Try.h"
#include "platform/private/DosNames.h"
#include "platform/private/DosPattern.h"
#include "platform/private/HostCalls.h"
#include "platform/private/LeftoverSweep.h"
#include "platform/private/PosixError.h"
#include "platform/private/ServicesLock.h"
#include "platform/private/TemporaryName.h"
#include "platform/private/UniqueFd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <numeric>
#include <optional>
#include <thread>

namespace platform {

namespace {

// A key of at most 16 bytes as two integers whose order is the bytes' order: a DOS name has at
// most 12 bytes and no NUL, so padding with zeros keeps a shorter name before its extensions, and
// a large folder sorts without a string comparison at every step.
struct PackedKey {
    static constexpr std::size_t Bytes = 16;
    std::uint64_t high = 0, low = 0;
    std::size_t position = 0;

    PackedKey(std::string_view key, std::size_t at) : position(at) {
        for (std::size_t i = 0; i < key.size(); ++i) {
            std::uint64_t& half = i < 8 ? high : low;
            half |= std::uint64_t{static_cast<unsigned char>(key[i])} << (8 * (7 - i % 8));
        }
    }
    bool operator<(const PackedKey& other) const {
        if (high != other.high)
            return high < other.high;
        return low != other.low ? low < other.low : position < other.position;
    }
};

// Puts the positions in the order of their keys, each at most PackedKey::Bytes long.
void sortByPackedKeys(std::vector<std::size_t>& positions, const std::vector<Text>& keys) {
    std::vector<PackedKey> packed;
    packed.reserve(positions.size());
    for (std::size_t position : positions)
        packed.emplace_back(keys[position], position);
    std::sort(packed.begin(), packed.end());
    for (std::size_t i = 0; i < packed.size(); ++i)
        positions[i] = packed[i].position;
}

std::uint16_t wordOf(std::string_view hostName, const struct stat& status) {
    std::uint16_t word = 0;
    if (S_ISDIR(status.st_mode))
        word |= FileAttributes::Directory;
    else if (S_ISREG(status.st_mode))
        word |= FileAttributes::Archive;
    else
        word |= FileAttributes::System;
    if ((status.st_mode & S_IWUSR) == 0)
        word |= FileAttributes::ReadOnly;
    if (hostName.starts_with('.'))
        word |= FileAttributes::Hidden;
    return word;
}

std::uint16_t danglingWordOf(std::string_view hostName) {
    std::uint16_t word = FileAttributes::System;
    if (hostName.starts_with('.'))
        word |= FileAttributes::Hidden;
    return word;
}

// The attribute word of an entry from the type its folder told, but for the read-only bit, or
// nothing where only a look at the entry tells (a link, or a type not told).
std::optional<std::uint16_t> kindWord(std::string_view name, unsigned char type) {
    std::uint16_t word = 0;
    switch (type) {
    case DT_DIR:
        word = FileAttributes::Directory;
        break;
    case DT_REG:
        word = FileAttributes::Archive;
        break;
    case DT_LNK:
    case DT_UNKNOWN:
        return std::nullopt;
    default:
        word = FileAttributes::System;
        break;
    }
    if (name.starts_with('.'))
        word |= FileAttributes::Hidden;
    return word;
}

} // namespace

std::uint16_t DirectoryListing::attributeWord(const HostPath& hostName, const struct stat& status) {
    return wordOf(hostName.bytes(), status);
}

std::uint16_t DirectoryListing::danglingWord(const HostPath& hostName) {
    return danglingWordOf(hostName.bytes());
}

std::expected<std::vector<DirectoryEntry>, DosError>
DirectoryListing::of(const HostPath& folder, std::string_view pattern) {
    return withWords(folder, pattern, Words::Complete);
}

std::expected<std::vector<DirectoryEntry>, DosError>
DirectoryListing::withWords(const HostPath& folder, std::string_view pattern, Words words) {
    // The names are read from the descriptor the status calls go relative to, so the folder is
    // read once and each call skips the walk down its path.
    const auto directoryFd = VEKO74_TRY(PosixError::translated(
        HostCalls::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), MissingEntry::Path));
    const HostCalls::FolderEntries read = VEKO74_TRY(
        PosixError::translated(HostCalls::folderEntries(directoryFd.get()), MissingEntry::Path));
    // What killed copies and saves left in the folder goes, behind the listing's back, from the
    // names read here.
    std::vector<HostPath> temporaries;
    for (const HostCalls::FolderEntries::Entry& entry : read.entries)
        if (TemporaryName::isTemporary(entry.name))
            temporaries.emplace_back(std::string(entry.name));
    LeftoverSweep::sweepSoon(folder, std::move(temporaries));

    // A look at an entry is most of the cost of a large folder where it is needed; the looks are
    // independent, so many of them spread over a few threads. For "*.*" they run while the DOS
    // names are worked out.
    const bool everything = pattern == "*.*" || pattern == "*";
    std::vector<Text> dosNames;
    std::vector<std::size_t> matching;
    matching.reserve(read.entries.size());
    if (!everything) {
        dosNames = DosNames::ofFolder(read);
        for (std::size_t i = 0; i < read.entries.size(); ++i)
            if (DosPattern::matches(dosNames[i], pattern))
                matching.push_back(i);
    } else {
        for (std::size_t i = 0; i < read.entries.size(); ++i)
            matching.push_back(i);
    }

    constexpr std::uint16_t Gone = 0xFFFF;
    std::vector<std::uint16_t> attributeWords(matching.size(), Gone);
    std::vector<std::size_t> lookedAt; // positions in matching
    if (words == Words::Complete) {
        lookedAt.resize(matching.size());
        std::iota(lookedAt.begin(), lookedAt.end(), std::size_t{0});
    } else {
        for (std::size_t k = 0; k < matching.size(); ++k) {
            const auto& entry = read.entries[matching[k]];
            if (auto word = kindWord(entry.name, entry.type))
                attributeWords[k] = *word;
            else
                lookedAt.push_back(k);
        }
        // One look at least tells whether the folder lets its entries be looked at: one that
        // may be read but not searched is refused, as where every entry is looked at.
        if (lookedAt.empty() && !matching.empty())
            lookedAt.push_back(0);
    }

    // A folder that may be read but not searched gives its names but no status of any entry;
    // its listing is refused rather than shown empty.
    std::atomic<bool> refused = false;
    const std::uint16_t kept = words == Words::Complete
                                   ? std::uint16_t{0xFFFF}
                                   : static_cast<std::uint16_t>(~FileAttributes::ReadOnly);
    auto statRange = [&](std::size_t from, std::size_t to) {
        for (std::size_t l = from; l < to; ++l) {
            const std::size_t k = lookedAt[l];
            const std::string_view name = read.entries[matching[k]].name;
            const auto entry = HostCalls::entryStatus(directoryFd.get(), name.data());
            if (!entry) {
                if (entry.error() == EACCES)
                    refused = true;
                attributeWords[k] = Gone;
            } else if (entry->end == HostCalls::LinkEnd::Dangling) {
                attributeWords[k] = danglingWordOf(name);
            } else {
                attributeWords[k] = wordOf(name, entry->status) & kept;
            }
        }
    };
    constexpr std::size_t PerThread = 4096;
    const std::size_t threads =
        std::clamp<std::size_t>(lookedAt.size() / PerThread, 1,
                                std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4));
    {
        // The stats run on threads of their own, outside the services' lock: this thread waits
        // for them as for the host.
        const ServicesLock::InHost inHost;
        std::vector<std::jthread> workers;
        if (threads == 1) {
            statRange(0, lookedAt.size());
        } else {
            const std::size_t share = (lookedAt.size() + threads - 1) / threads;
            for (std::size_t t = 0; t < threads; ++t)
                workers.emplace_back(statRange, std::min(t * share, lookedAt.size()),
                                     std::min((t + 1) * share, lookedAt.size()));
        }
        if (everything)
            dosNames = DosNames::ofFolder(read);
    } // the workers are joined here
    if (refused)
        return std::unexpected(DosError::AccessDenied);

    // Sorted as compareIgnoringCase orders, on keys folded once rather than at every step.
    std::vector<Text> keys(matching.size());
    std::vector<std::size_t> order;
    order.reserve(matching.size());
    bool shortKeys = true;
    for (std::size_t k = 0; k < matching.size(); ++k) {
        if (attributeWords[k] == Gone)
            continue; // gone while listed
        // Folded to lower case as compareIgnoringCase folds, so "_" sorts before letters here
        // as it does wherever names are compared.
        keys[k] = CodePage932::toLower(dosNames[matching[k]]);
        shortKeys = shortKeys && keys[k].size() <= PackedKey::Bytes;
        order.push_back(k);
    }
    if (shortKeys)
        sortByPackedKeys(order, keys);
    else
        std::ranges::sort(order, [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<DirectoryEntry> listing;
    listing.reserve(order.size());
    for (std::size_t k : order)
        listing.push_back({std::move(dosNames[matching[k]]), attributeWords[k]});
    return listing;
}

} // namespace platform
