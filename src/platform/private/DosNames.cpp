#include "platform/private/DosNames.h"

#include "platform/CodePage932.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace platform {

namespace {

bool isForbidden(unsigned char byte) {
    constexpr std::string_view forbidden = "\"*+,/:;<=>?[\\]|";
    return byte < 0x20 || byte == 0x7F || byte == ' ' ||
           forbidden.find(static_cast<char>(byte)) != std::string_view::npos;
}

// Characters an alias borrows from the host name: plain ASCII letters, digits, "_" and "-".
std::optional<char> aliasCharacter(char c) {
    const char upper = CodePage932::upperAscii(c);
    if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9') || upper == '_' ||
        upper == '-')
        return upper;
    return std::nullopt;
}

std::string borrowed(std::string_view text, std::size_t count) {
    std::string out;
    for (char c : text) {
        if (out.size() == count)
            break;
        if (auto a = aliasCharacter(c))
            out += *a;
    }
    return out;
}

// FNV-1a, 64 bits: fixed, so aliases do not change between runs or builds.
std::uint64_t stableHash(std::string_view text, unsigned attempt) {
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (char c : text)
        mix(static_cast<unsigned char>(c));
    for (unsigned a = attempt; a != 0; a >>= 8)
        mix(static_cast<unsigned char>(a & 0xFF));
    mix(0);
    return hash ^ (hash >> 29);
}

// UTF-8 names equal with the ASCII letters folded. In UTF-8 an ASCII byte is always a whole
// character, so this is the case-ignoring comparison of their code page 932 forms.
bool equalFoldingAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::ranges::equal(a, b, {}, CodePage932::upperAscii, CodePage932::upperAscii);
}

Text aliasOf(std::string_view hostName, unsigned attempt);
std::vector<Text> assignViews(const std::vector<std::string_view>& hostNames);

} // namespace

bool DosNames::isValidShortName(std::string_view name) {
    std::size_t base = 0, extension = 0;
    bool dot = false;
    for (std::size_t i = 0; i < name.size();) {
        auto byte = static_cast<unsigned char>(name[i]);
        std::size_t length = CodePage932::isLeadByte(byte) ? 2 : 1;
        if (length == 2 && i + 1 >= name.size())
            return false; // half a character
        if (length == 1 && byte == '.') {
            if (dot)
                return false;
            dot = true;
        } else if (length == 1 && isForbidden(byte)) {
            return false;
        } else {
            (dot ? extension : base) += length;
        }
        i += length;
    }
    return base >= 1 && base <= 8 && (!dot || (extension >= 1 && extension <= 3));
}

Text DosNames::alias(const HostPath& host, unsigned attempt) {
    return aliasOf(host.bytes(), attempt);
}

namespace {

Text aliasOf(std::string_view hostName, unsigned attempt) {
    std::string_view stem = hostName;
    while (stem.starts_with('.'))
        stem.remove_prefix(1);
    std::string_view extension;
    if (auto dot = stem.rfind('.'); dot != std::string_view::npos) {
        extension = stem.substr(dot + 1);
        stem = stem.substr(0, dot);
    }
    constexpr std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    std::uint64_t hash = stableHash(hostName, attempt);
    Text result = borrowed(stem, 2) + "~";
    for (int i = 0; i < 5; ++i, hash >>= 5)
        result += digits[hash & 31];
    std::string tail = borrowed(extension, 3);
    if (!tail.empty())
        result += "." + tail;
    return result;
}

} // namespace

std::vector<Text> DosNames::assign(const std::vector<HostPath>& hostNames) {
    std::vector<std::string_view> views;
    views.reserve(hostNames.size());
    for (const HostPath& name : hostNames)
        views.push_back(name.bytes());
    return assignViews(views);
}

std::vector<Text> DosNames::ofFolder(const HostCalls::FolderEntries& read) {
    std::vector<std::string_view> views;
    views.reserve(read.entries.size());
    for (const HostCalls::FolderEntries::Entry& entry : read.entries)
        views.push_back(entry.name);
    return assignViews(views);
}

namespace {

std::vector<Text> assignViews(const std::vector<std::string_view>& hostNames) {
    const std::size_t count = hostNames.size();
    std::vector<Text> dosNames(count);
    std::vector<Text> folded(count); // kept candidates in upper case; stays put for the views
    std::vector<bool> kept(count, false);

    // Of the valid names equal with case ignored, the first byte for byte keeps its name.
    std::unordered_map<std::string_view, std::size_t> keeper;
    keeper.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto converted = CodePage932::fromUtf8(hostNames[i]);
        if (!converted || !DosNames::isValidShortName(*converted))
            continue;
        dosNames[i] = std::move(*converted);
        folded[i] = CodePage932::toUpper(dosNames[i]);
        auto [it, fresh] = keeper.try_emplace(folded[i], i);
        if (!fresh && hostNames[i] < hostNames[it->second])
            it->second = i;
    }
    // The kept names are the keeper's keys: a clash with one is looked up there.
    for (const auto& [name, index] : keeper)
        kept[index] = true;

    // First attempts for everyone. Of the entries whose first alias is the same, the first by
    // host name keeps it; only the others, and those clashing with a kept name, try again, so an
    // alias does not depend on the other entries unless it clashes.
    std::vector<Text> first(count);
    std::unordered_map<std::string_view, std::size_t> owner;
    owner.reserve(count);
    std::vector<std::size_t> retrying;
    for (std::size_t i = 0; i < count; ++i) {
        if (kept[i])
            continue;
        first[i] = aliasOf(hostNames[i], 0);
        if (keeper.contains(first[i])) {
            retrying.push_back(i);
            continue;
        }
        auto [it, fresh] = owner.try_emplace(first[i], i);
        if (fresh)
            continue;
        std::size_t loser = i;
        if (hostNames[loser] < hostNames[it->second])
            std::swap(it->second, loser);
        retrying.push_back(loser);
    }
    for (const auto& [name, index] : owner)
        dosNames[index] = first[index];

    std::ranges::sort(retrying,
                      [&](std::size_t a, std::size_t b) { return hostNames[a] < hostNames[b]; });
    std::unordered_set<std::string> retried;
    for (std::size_t index : retrying) {
        for (unsigned attempt = 1;; ++attempt) {
            Text candidate = aliasOf(hostNames[index], attempt);
            if (!keeper.contains(candidate) && !owner.contains(candidate) &&
                retried.insert(candidate).second) {
                dosNames[index] = std::move(candidate);
                break;
            }
        }
    }
    return dosNames;
}

} // namespace

long DosNames::find(std::string_view typedName, const std::vector<HostPath>& hostNames) {
    const std::string hostSpelling = CodePage932::toUtf8(typedName);
    if (isValidShortName(typedName)) {
        if (typedName.find('~') == std::string_view::npos) {
            // Every alias has a "~", so only a kept name can be this one: of the valid host
            // names equal to it with case ignored, the first byte for byte.
            long keeper = -1;
            for (std::size_t i = 0; i < hostNames.size(); ++i) {
                if (!equalFoldingAscii(hostNames[i].bytes(), hostSpelling))
                    continue;
                auto converted = CodePage932::fromUtf8(hostNames[i].bytes());
                if (!converted || !isValidShortName(*converted) ||
                    !CodePage932::equalsIgnoringCase(*converted, typedName))
                    continue;
                if (keeper < 0 ||
                    hostNames[i].bytes() < hostNames[static_cast<std::size_t>(keeper)].bytes())
                    keeper = static_cast<long>(i);
            }
            if (keeper >= 0)
                return keeper;
        } else {
            const auto dosNames = assign(hostNames);
            for (std::size_t i = 0; i < dosNames.size(); ++i)
                if (CodePage932::equalsIgnoringCase(dosNames[i], typedName))
                    return static_cast<long>(i);
        }
    }
    for (std::size_t i = 0; i < hostNames.size(); ++i)
        if (hostNames[i].bytes() == hostSpelling)
            return static_cast<long>(i);
    long found = -1;
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        if (!equalFoldingAscii(hostNames[i].bytes(), hostSpelling))
            continue;
        if (found >= 0)
            return -1; // could mean two entries
        found = static_cast<long>(i);
    }
    return found;
}

} // namespace platform
