// DOS paths resolved to host paths in a small temporary tree with two drives, long names,
// twins, double-byte names, links and a hidden file: no failure on any byte; a host path is
// always inside its drive's root folder and never climbs above it; an existing one really lies
// inside the tree; a new current directory reads back as a DOS path that leads to the same
// folder; a listing holds distinct valid 8.3 names, each of which leads back to its entry.

#include "FuzzCheck.h"

#include "platform/CodePage932.h"
#include "platform/private/DosFileSystem.h"
#include "platform/private/DosNames.h"
#include "platform/private/DriveTable.h"
#include "support/TemporaryTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using fuzz::require;
using platform::CodePage932;
using platform::DosFileSystem;
using platform::Drive;
using platform::DriveKind;
using platform::DriveTable;

namespace {

// Made once for the whole run; every input gets fresh file services over it.
struct Tree {
    TemporaryTree tree;
    std::string realRoot;

    Tree() {
        tree.addFolder("c/DIR/SUB");
        tree.addFile("c/DIR/FILE.TXT", "file");
        tree.addFile("c/Documents/notes.txt", "notes");
        tree.addFile("c/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/A.TXT", "nihongo");
        tree.addFile("c/\xE8\xA1\xA8/INNER.TXT", "hyo"); // its second byte in code page 932 is "\"
        tree.addFile("c/lower.txt");
        tree.addFile("c/Twin.txt");
        tree.addFile("c/TWIN.TXT");
        tree.addFile("c/a.b.c");
        tree.addFile("c/.hidden");
        tree.addFile("c/Long file name.text");
        tree.addLink("c/link", "DIR");
        tree.addLink("c/dangling", "nowhere");
        tree.addFile("d/X.TXT", "x");
        tree.addFolder("d/FOLDER/DEEP");
        char real[PATH_MAX];
        require(::realpath(tree.root().c_str(), real) != nullptr, "the tree has a real path");
        realRoot = real;
    }

    DriveTable drives() const {
        return DriveTable(std::vector<Drive>{
            {'c', DriveKind::Fixed, platform::HostPath(tree.path("c")), {}, {}},
            {'d', DriveKind::Fixed, platform::HostPath(tree.path("d")), {}, {}},
        });
    }
};

const Tree& theTree() {
    static const Tree made;
    return made;
}

bool isInside(std::string_view path, std::string_view root) {
    return path == root || (path.starts_with(root) && path[root.size()] == '/');
}

// A host path under a drive's root: no empty, "." or ".." component, nothing above the root.
void checkHostPath(const std::string& host) {
    const Tree& tree = theTree();
    const std::string c = tree.tree.path("c");
    const std::string d = tree.tree.path("d");
    require(isInside(host, c) || isInside(host, d), "a host path is inside its drive's root");
    const std::string_view below =
        std::string_view(host).substr(isInside(host, c) ? c.size() : d.size());
    for (std::size_t start = 0; start < below.size();) {
        require(below[start] == '/', "host components are separated by one slash");
        const std::size_t end = std::min(below.find('/', start + 1), below.size());
        const std::string_view component = below.substr(start + 1, end - start - 1);
        require(!component.empty() && component != "." && component != "..",
                "no empty, . or .. component in a host path");
        start = end;
    }
    // What exists of it really lies in the tree, links followed.
    std::string existing = host;
    char real[PATH_MAX];
    while (::realpath(existing.c_str(), real) == nullptr)
        existing = existing.substr(0, existing.rfind('/'));
    require(isInside(real, tree.realRoot), "an existing host path lies inside the tree");
}

void checkCurrentDirectory(DosFileSystem& dos) {
    const auto current = dos.currentDirectory();
    require(current.has_value(), "the current drive has a current directory");
    require(current->starts_with("C:\\") || current->starts_with("D:\\"),
            "the current directory is an absolute DOS path");
    if (current->size() > platform::MaxPathLength)
        return;
    const auto host = dos.hostPath(*current);
    require(host.has_value(), "the current directory resolves");
    checkHostPath(host->bytes());
    char here[PATH_MAX];
    char real[PATH_MAX];
    require(::getcwd(here, sizeof here) != nullptr && ::realpath(host->c_str(), real) != nullptr,
            "the working directory and the current directory exist");
    require(std::string_view(here) == real, "the working directory follows the current one");
}

void checkListing(DosFileSystem& dos, std::string_view directory) {
    const auto listing = dos.listDirectory(directory, "*.*");
    if (!listing)
        return;
    std::set<std::string> seen;
    for (const auto& entry : *listing) {
        require(platform::DosNames::isValidShortName(entry.name), "listed names are valid 8.3");
        require(seen.insert(CodePage932::toUpper(entry.name)).second,
                "listed names differ with case ignored");
        std::string path(directory);
        if (!path.empty() && !fuzz::endsWithCharacter(path, '\\') &&
            !fuzz::endsWithCharacter(path, ':'))
            path += '\\';
        path += entry.name;
        if (path.size() > platform::MaxPathLength)
            continue;
        const auto attributes = dos.attributes(path);
        require(attributes && *attributes == entry.attributes,
                "a listed name leads back to its entry");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const Tree& tree = theTree();
    // Byte 0: how many of the following bytes name a directory to make current first; the rest
    // is the path that is resolved.
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t directoryLength = std::min<std::size_t>(data[0] % 96, rest.size());
    const std::string_view directory = rest.substr(0, directoryLength);
    const std::string_view path = rest.substr(directoryLength);

    DosFileSystem dos(tree.drives(), platform::HostPath(tree.tree.path("c/DIR")));
    if (!directory.empty() && dos.setCurrentDirectory(directory))
        checkCurrentDirectory(dos);

    const auto host = dos.hostPath(path);
    if (path.size() > platform::MaxPathLength || path.find('\0') != std::string_view::npos)
        require(!host, "an over-long path or one with a zero byte is refused");
    if (host)
        checkHostPath(host->bytes());

    if (const auto attributes = dos.attributes(path)) {
        struct stat status {};
        require(host && ::lstat(host->c_str(), &status) == 0,
                "what has attributes is an entry the path resolves to");
    }

    const platform::Text expanded = dos.expandPath(path);
    require(expanded.size() >= 3 && expanded[1] == ':' && expanded[2] == '\\',
            "an expanded path is absolute");

    checkListing(dos, path);
    return 0;
}
