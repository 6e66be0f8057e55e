/*
 * Lists the files and subdirectories of a directory and works out the rows of the directory tree
 * and the path behind each row. The two listing methods ask the file services, filter by
 * attributes, sort with case ignored and return a DosError on failure. The tree methods compute
 * from the path text alone. They share one numbering: the root is row 0, the names of the path
 * follow, then the subdirectories, so tree and entryPath must change together.
 */
#include "browser/DirectoryContents.h"

#include "platform/CodePage932.h"
#include "platform/FileAttributes.h"
#include "platform/FileServices.h"
#include "platform/Try.h"

#include <algorithm>
#include <cstdint>

using platform::CodePage932;
using platform::DosError;
using platform::Text;

namespace browser {

namespace {

constexpr std::size_t RootLength = 3; // "c:\"

// Other attributes, such as read-only, do not keep a file out of the list.
bool isOrdinaryFile(std::uint16_t attributes) {
    using namespace platform::FileAttributes;
    return (attributes & (Hidden | System | Directory | VolumeId)) == 0;
}

bool isVisibleDirectory(std::uint16_t attributes) {
    using namespace platform::FileAttributes;
    return (attributes & Directory) && !(attributes & (Hidden | System));
}

// The names of the path below the root: "c:\a\b" gives "a" and "b".
std::vector<std::string_view> namesBelowRoot(std::string_view directory) {
    // The root has no names below it, and substr would throw on a path shorter than the root.
    if (directory.size() <= RootLength)
        return {};
    // In code page 932 the second byte of a character can equal the backslash, as in ソ (83 5C), so
    // the split must know the encoding. The names are views into the caller's path, which has to
    // outlive them.
    return CodePage932::split(directory.substr(RootLength), '\\');
}

// Comparing the lowered names byte for byte is the same order as comparing the names with case
// ignored, and far cheaper for a large folder.
std::vector<Text> sortedIgnoringCase(std::vector<Text> names) {
    // A single listing usually comes in this order already, its names distinct; checking that is
    // one pass, where sorting again would fold and compare every name once more.
    const bool inOrder = std::ranges::adjacent_find(names, [](const Text& a, const Text& b) {
                             // Equal neighbours count as out of order, so a list with a repeated
                             // name goes on to the full sort, where repeats are dropped.
                             return CodePage932::compareIgnoringCase(a, b) >= 0;
                         }) == names.end();
    if (inOrder)
        return names;
    struct Key {
        Text lowered;
        // Leads from the lowered key back to the name in its own spelling.
        std::size_t position;
    };
    std::vector<Key> keys;
    keys.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        keys.push_back({CodePage932::toLower(names[i]), i});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        const int order = a.lowered.compare(b.lowered);
        // The position settles ties, so names differing only in case keep the order in which they
        // were listed.
        return order != 0 ? order < 0 : a.position < b.position;
    });
    std::vector<Text> sorted;
    sorted.reserve(names.size());
    // Two masks can find the same file: a.txt, b.txt, a.txt sorts to a.txt, a.txt, b.txt, and the
    // second a.txt is skipped. The comparison is exact, so A.TXT and a.txt both stay.
    for (const Key& key : keys)
        if (sorted.empty() || sorted.back() != names[key.position])
            sorted.push_back(std::move(names[key.position]));
    return sorted;
}

} // namespace

// Falls back to the root of the current drive, such as "C:\", when the current directory cannot be
// read, so it reports no error itself.
Text DirectoryContents::startDirectory() {
    platform::FileServices& services = platform::fileServicesSeam.get();
    if (auto directory = services.currentDirectory())
        return *directory;
    // The current drive's root always exists as a name; entering it reports any failure.
    return Text(1, platform::CodePage932::upperAscii(services.currentDrive())) + ":\\";
}

std::expected<std::vector<Text>, DosError> DirectoryContents::files(std::string_view directory,
                                                                    std::string_view mask) {
    platform::FileServices& services = platform::fileServicesSeam.get();
    std::vector<Text> names;
    // Each mask is listed separately, and one that fails ends the whole call without a partial
    // list. Empty pieces, as in "*.txt;;*.doc", are passed over.
    for (std::string_view pattern : CodePage932::split(mask, ';')) {
        if (pattern.empty())
            continue;
        auto listing = VEKO74_TRY(services.listEntryKinds(directory, pattern));
        for (platform::DirectoryEntry& entry : listing)
            if (isOrdinaryFile(entry.attributes))
                names.push_back(std::move(entry.name));
    }
    return sortedIgnoringCase(std::move(names));
}

std::expected<std::vector<Text>, DosError>
DirectoryContents::subdirectories(std::string_view directory) {
    auto listing = VEKO74_TRY(platform::fileServicesSeam.get().listEntryKinds(directory, "*.*"));
    std::vector<Text> names;
    for (const platform::DirectoryEntry& entry : listing)
        if (isVisibleDirectory(entry.attributes))
            names.push_back(CodePage932::toLower(entry.name));
    std::stable_sort(names.begin(), names.end(), [](const Text& a, const Text& b) {
        return CodePage932::compareIgnoringCase(a, b) < 0;
    });
    return names;
}

// The root gives 0 and "c:\a\b" gives 2, the level of the current directory's row in tree.
int DirectoryContents::depth(std::string_view directory) {
    return static_cast<int>(namesBelowRoot(directory).size());
}

// For "c:\a\b" with subdirectory x the rows are "c:\" at level 0, a at 1, b at 2 (the current one)
// and x at 3. At the root, row 0 is itself the current one.
std::vector<DirectoryContents::Entry>
DirectoryContents::tree(std::string_view directory, const std::vector<Text>& subdirectories) {
    const std::vector<std::string_view> path = namesBelowRoot(directory);
    const int current = static_cast<int>(path.size());
    auto placeOf = [current](int level) {
        return level == current ? Place::Current : Place::Above;
    };

    std::vector<Entry> entries;
    entries.reserve(1 + path.size() + subdirectories.size());
    entries.push_back({Text(directory.substr(0, RootLength)), 0, placeOf(0)});
    for (int level = 1; level <= current; ++level)
        entries.push_back({Text(path[level - 1]), level, placeOf(level)});
    for (const Text& name : subdirectories)
        entries.push_back({name, current + 1, Place::Below});
    return entries;
}

// Here shown holds all the rows of the tree, not just the subdirectories, so index is used on it
// unshifted. With "c:\a\b" shown, index 1 gives "c:\a" and index 3 joins the first subdirectory to
// the directory.
Text DirectoryContents::entryPath(std::string_view directory, const std::vector<Text>& shown,
                                  int index) {
    const std::vector<std::string_view> path = namesBelowRoot(directory);
    const int current = static_cast<int>(path.size());
    if (index <= 0)
        return Text(directory.substr(0, RootLength));
    if (index <= current) {
        Text above(directory.substr(0, RootLength));
        for (int level = 0; level < index; ++level) {
            // The root already ends in a backslash, so only later names need one before them.
            if (level > 0)
                above += '\\';
            above += path[level];
        }
        return above;
    }
    // A row past the end gives an empty path.
    if (index >= static_cast<int>(shown.size()))
        return {};
    return pathIn(directory, shown[index]);
}

Text DirectoryContents::pathIn(std::string_view directory, std::string_view name) {
    Text path(directory);
    // The root brings its own backslash. The test goes through the code page because a name ending
    // in ソ has the same last byte yet still needs a separator.
    if (!CodePage932::endsWith(path, '\\'))
        path += '\\';
    return path + Text(name);
}

} // namespace browser
