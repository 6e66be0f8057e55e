// Path expansion on any typed text, against current directories made of valid DOS names: the
// result is absolute and upper case, "." and ".." are gone and never climb above the root, each
// name keeps 8 bytes before its first dot and 3 after each dot, a trailing "\" stays, and a
// second expansion changes nothing.

#include "FuzzCheck.h"

#include "platform/CodePage932.h"
#include "platform/DosPath.h"
#include "platform/private/DosNames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using fuzz::require;
using platform::CodePage932;
using platform::DosPath;
using platform::Text;

namespace {

// Each name of an expanded path: not empty, not "." or "..", at most 8 bytes before its first
// dot and 3 after each dot.
void checkName(std::string_view name) {
    require(!name.empty(), "no empty name inside an expanded path");
    require(name != "." && name != "..", "no . or .. in an expanded path");
    std::size_t part = 0;
    bool base = true;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = fuzz::characterLength(name, at);
        if (length == 1 && name[at] == '.') {
            base = false;
            part = 0;
        } else {
            part += length;
            require(part <= (base ? 8u : 3u), "8 bytes before the first dot, 3 after each dot");
        }
        at += length;
    }
}

void checkExpanded(std::string_view expanded) {
    require(expanded.size() >= 3 && expanded[1] == ':' && expanded[2] == '\\',
            "an expanded path is absolute");
    require(CodePage932::toUpper(expanded) == expanded, "an expanded path is upper case");
    if (expanded.size() == 3)
        return;
    std::string_view names = expanded.substr(3);
    if (fuzz::endsWithCharacter(names, '\\'))
        names.remove_suffix(1);
    fuzz::forEachName(names, checkName);
}

// A current directory as the file services give one: "X:\" and valid DOS names.
Text currentDirectoryFrom(std::string_view source, char letter) {
    Text directory(1, static_cast<char>(letter - 'a' + 'A'));
    directory += ":\\";
    bool first = true;
    fuzz::forEachName(source, [&](std::string_view name) {
        if (!platform::DosNames::isValidShortName(name))
            return;
        if (!first)
            directory += '\\';
        directory += name;
        first = false;
    });
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    // Byte 0: the current drive; byte 1: which drives have a current directory; byte 2: how
    // many of the following bytes make that directory; the rest is the typed path.
    const char currentDrive = static_cast<char>('a' + data[0] % 26);
    const std::uint8_t drivesWithDirectory = data[1];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::size_t directoryLength = std::min<std::size_t>(data[2] % 64, rest.size());
    const std::string_view directorySource = rest.substr(0, directoryLength);
    const std::string_view typed = rest.substr(directoryLength);

    const DosPath::CurrentDirectoryOf currentDirectoryOf = [&](char letter) -> std::optional<Text> {
        if (letter < 'a' || letter > 'z' || ((drivesWithDirectory >> (letter % 8)) & 1) == 0)
            return std::nullopt;
        return currentDirectoryFrom(directorySource, letter);
    };

    const Text expanded = DosPath::expand(typed, currentDrive, currentDirectoryOf);
    checkExpanded(expanded);

    // The drive: the typed one when the second character is ":", else the current one.
    const bool typedDrive = typed.size() >= 2 && typed[1] == ':' && typed[0] != '\0' &&
                            !fuzz::isLeadByte(static_cast<unsigned char>(typed[0]));
    const char letter = typedDrive ? typed[0] : currentDrive;
    require(expanded[0] == CodePage932::toUpper(std::string_view(&letter, 1))[0],
            "the drive of the text, or the current drive");

    const std::string_view afterDrive = typedDrive ? typed.substr(2) : typed;
    if (fuzz::endsWithCharacter(afterDrive, '\\'))
        require(fuzz::endsWithCharacter(expanded, '\\'), "a trailing backslash stays");
    if (expanded.size() > 3 && fuzz::endsWithCharacter(expanded, '\\'))
        require(afterDrive.empty() || fuzz::endsWithCharacter(afterDrive, '\\'),
                "a trailing backslash only where one was typed or the directory is meant");

    const Text directory = currentDirectoryOf(static_cast<char>(letter | 0x20)).value_or("");
    require(expanded.size() <= 4 + directory.size() + typed.size(),
            "expansion adds no more than the drive and its current directory");

    require(DosPath::expand(expanded, currentDrive, currentDirectoryOf) == expanded,
            "a second expansion changes nothing");

    // ".." at the root stays at the root.
    if (!typedDrive && !typed.starts_with('\\')) {
        const Text above =
            DosPath::expand("Z:\\..\\" + Text(typed), currentDrive, currentDirectoryOf);
        const Text at = DosPath::expand("Z:\\" + Text(typed), currentDrive, currentDirectoryOf);
        require(above == at, ".. never climbs above the root");
    }
    return 0;
}
