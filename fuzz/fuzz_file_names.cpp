// Files made, found, renamed and deleted under any name in one folder of a temporary tree: a
// valid 8.3 name is created on the host as spelt (UTF-8), anything else is refused; the listing
// shows the name itself when it is a code page 932 text, else an alias that leads to the same
// file; for a typed text, another letter case names the same file, never a second one; a rename
// leaves one file under the new name; a delete leaves the folder empty and the file in the trash.

#include "FuzzCheck.h"

#include "platform/CodePage932.h"
#include "platform/private/DosFileSystem.h"
#include "platform/private/DosNames.h"
#include "platform/private/DriveTable.h"
#include "support/HostDrives.h"
#include "support/TemporaryTree.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using fuzz::require;
using platform::CodePage932;
using platform::DosNames;
using platform::Text;

namespace {

struct Tree {
    TemporaryTree tree;
    Tree() {
        tree.addFolder("W");
        tree.addFile("KEEP.TXT", "keep");
        // Deleted files go to a trash inside the tree, not to the trash of whoever runs this.
        tree.addFolder("DATA");
        ::setenv("XDG_DATA_HOME", tree.path("DATA").c_str(), 1);
    }
    platform::DriveTable drives() const { return twoDrives(tree.root()); }
};

Tree& theTree() {
    static Tree made;
    return made;
}

// "NAME." is NAME: a name whose only dot is its last byte loses it.
std::string_view withoutLoneTrailingDot(std::string_view name) {
    if (fuzz::endsWithCharacter(name, '.') && CodePage932::findFirst(name, '.') == name.size() - 1)
        name.remove_suffix(1);
    return name;
}

// A name that stays inside the folder: no separator or drive, not "." or "..".
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           CodePage932::findFirst(name, '\\') == std::string_view::npos &&
           CodePage932::findFirst(name, ':') == std::string_view::npos && name.size() <= 70;
}

// True when every byte is part of a code page 932 character (what a typed text holds).
bool isText(std::string_view name) {
    const std::u16string decoded = CodePage932::decode(name);
    // Bytes that are no character decode to code points beyond the basic plane.
    return std::ranges::none_of(decoded, [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
}

Text inFolder(std::string_view name) {
    return "D:\\W\\" + Text(name);
}

// Clears the folder whatever the services left in it.
struct EmptiedAfterwards {
    ~EmptiedAfterwards() {
        for (const auto& name : theTree().tree.names("W"))
            theTree().tree.remove("W/" + name);
        for (const auto& name : theTree().tree.names("DATA"))
            theTree().tree.remove("DATA/" + name);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // Byte 0: how many of the following bytes make the first name; the rest is the second.
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t firstLength = std::min<std::size_t>(data[0] % 16, rest.size());
    const std::string_view name = rest.substr(0, firstLength);
    const std::string_view other = rest.substr(firstLength);
    if (!isPlainName(name))
        return 0;

    Tree& tree = theTree();
    const EmptiedAfterwards emptied;
    platform::DosFileSystem dos(tree.drives(), platform::HostPath(tree.tree.path("W")));
    const std::string_view meant = withoutLoneTrailingDot(name);
    // The host cannot hold a zero byte or "/" in a name, not even as the second byte of a
    // character.
    const bool valid = DosNames::isValidShortName(meant) &&
                       meant.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;

    const auto created = dos.create(inFolder(name));
    require(created.has_value() == valid, "a valid 8.3 name is created, any other refused");
    if (!created)
        return 0;
    require(dos._lclose(*created).has_value(), "the new file closes");
    const std::string host = CodePage932::toUtf8(meant);
    require(tree.tree.names("W") == std::vector<std::string>{host},
            "the file is made on the host as spelt");

    const auto listing = dos.listDirectory("D:\\W", "*.*");
    require(listing && listing->size() == 1, "the listing shows the new file");
    const Text listed = listing->front().name;
    if (CodePage932::fromUtf8(host) == Text(meant))
        require(listed == meant, "a code page 932 name is listed as it is");
    else
        require(listed.find('~') != Text::npos, "any other name is listed under an alias");
    require(dos.isSameFile(inFolder(name), inFolder(listed)), "the listed name leads to the file");

    // Only for names made of whole characters, as typed text is: a lead byte whose partner
    // forms no character reads as a lone byte on the host, and changing the case of that
    // partner can make it a character there, and so another host name.
    if (isText(name)) {
        const Text upper = CodePage932::toUpper(name);
        const auto again = dos.create(inFolder(upper));
        require(again.has_value(), "another letter case names the same file");
        require(dos._lclose(*again).has_value(), "the file closes again");
        require(tree.tree.names("W").size() == 1, "another letter case makes no second file");
    }

    Text current(name);
    if (isPlainName(other) && dos.rename(inFolder(name), inFolder(other))) {
        require(DosNames::isValidShortName(withoutLoneTrailingDot(other)),
                "a rename only to a valid name");
        require(tree.tree.names("W") ==
                    std::vector<std::string>{CodePage932::toUtf8(withoutLoneTrailingDot(other))},
                "a rename leaves one file under the new name");
        current = other;
    } else {
        require(tree.tree.names("W") == std::vector<std::string>{host},
                "a failed rename leaves the file as it was");
    }

    const std::vector<std::string> beforeDelete = tree.tree.names("W");
    require(dos.deleteFile(inFolder(current)).has_value(), "the file can be deleted");
    require(tree.tree.names("W").empty(), "a delete leaves the folder empty");
    require(tree.tree.names("DATA/Trash/files") == beforeDelete,
            "the deleted file waits in the trash under its host name");
    require(tree.tree.read("KEEP.TXT") == "keep", "nothing outside the folder changes");
    return 0;
}
