// The backup name of any file name: the name up to its last dot (when that dot comes after the
// last colon or backslash) with ".BAK", whole characters only, the letters untouched, within
// 255 bytes, and the same every time.

#include "FuzzCheck.h"

#include "editor/BackupName.h"
#include "platform/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

using fuzz::require;

namespace {

// The part of the name the backup keeps: everything before a last separator that is a dot.
std::string_view stem(std::string_view name) {
    std::size_t last = std::string_view::npos;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = fuzz::characterLength(name, at);
        if (length == 1 && (name[at] == '.' || name[at] == ':' || name[at] == '\\'))
            last = at;
        at += length;
    }
    return last != std::string_view::npos && name[last] == '.' ? name.substr(0, last) : name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const platform::Text backup = editor::backupName(name);

    require(backup == editor::backupName(name), "the same name gives the same backup name");
    require(backup.size() <= platform::MaxTextLength, "at most 255 bytes");
    const std::string full = std::string(stem(name)) + ".BAK";
    if (full.size() <= platform::MaxTextLength) {
        require(backup == full, "the name before its extension, then .BAK");
    } else {
        require(full.starts_with(backup), "an over-long backup name is the start of the full one");
        require(fuzz::isCharacterBoundary(full, backup.size()),
                "an over-long backup name is cut between characters");
        require(backup.size() + 1 >= platform::MaxTextLength, "the cut keeps all that fits");
    }
    return 0;
}
