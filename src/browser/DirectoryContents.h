#pragma once

#include "platform/DosError.h"
#include "platform/Text.h"

#include <expected>
#include <string_view>
#include <vector>

namespace browser {

// What the browser's two lists show of a directory, read through the program's file services.
// It is the lists' model, kept apart from the widgets that show it, and knows nothing of them.
// Directories are DOS paths with their drive: "C:\" or "c:\" for a root, no trailing "\" below.
class DirectoryContents {
public:
    // Where an entry of the directory list stands against the current directory.
    enum class Place {
        Above,   // the root or a directory on the path to the current one (an open folder)
        Current, // the current directory itself
        Below,   // a subdirectory of the current directory (a closed folder)
    };

    // One entry of the directory list: the text shown, its indentation level and its place.
    struct Entry {
        platform::Text name;
        int level = 0;
        Place place = Place::Below;

        bool operator==(const Entry&) const = default;
    };

    // The directory both lists start in: the process's current directory as the system reports
    // it, or the current drive's root ("C:\") when that cannot be told; entering it then reports
    // any failure.
    static platform::Text startDirectory();

    // The ordinary files of a directory (no hidden or system files, directories or volume
    // labels) that match any of the mask's patterns separated by ";", empty patterns skipped.
    // Sorted ascending with letter case ignored, equal names in the order listed; a file that two
    // patterns match is listed once. A pattern that cannot be listed gives its error.
    static std::expected<std::vector<platform::Text>, platform::DosError>
    files(std::string_view directory, std::string_view mask);

    // The visible subdirectories of a directory (hidden and system ones left out), lowered and
    // sorted with letter case ignored. A directory that cannot be listed gives its error.
    static std::expected<std::vector<platform::Text>, platform::DosError>
    subdirectories(std::string_view directory);

    // The number of names below the root: 0 for "c:\", 2 for "c:\a\b". It is the level and the
    // index of the directory's own entry in its tree.
    static int depth(std::string_view directory);

    // The directory list's entries: the root ("c:\"), each name of the path one level deeper,
    // then the given subdirectories one level below the directory.
    static std::vector<Entry> tree(std::string_view directory,
                                   const std::vector<platform::Text>& subdirectories);

    // The path that opening entry `index` of a directory's tree assigns, given the texts shown:
    // the root for the first (and below it), the directory on the path for an entry of the
    // path, the directory and the name for a subdirectory; the empty text past the entries.
    static platform::Text entryPath(std::string_view directory,
                                    const std::vector<platform::Text>& shown, int index);

    // A name inside a directory: the directory, "\" unless it ends with one, the name.
    static platform::Text pathIn(std::string_view directory, std::string_view name);
};

} // namespace browser
