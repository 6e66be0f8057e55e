#pragma once

// The operations that give an entry a name, each on a fresh tree of a drive d:, with what the
// tree holds afterwards: the renames of a move and of the copy button, a copy to a new name, the
// saves, a delete into the trash. Played media and real ones run the same table.
#include "DosFixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace naming {

inline constexpr time_t Stamp = 1000000000; // 2001-09-09, far from the time of the test

inline void stamp(const std::string& host) {
    const timespec times[2] = {{Stamp, 0}, {Stamp, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << host;
}

inline time_t modifiedAt(const std::string& host) {
    struct stat status {};
    return ::lstat(host.c_str(), &status) == 0 ? status.st_mtim.tv_sec : 0;
}

// A copy's way: a replacement handle for the new name, its bytes, the close.
inline int writeNew(platform::DosFileSystem& dos, std::string_view path, std::string_view bytes) {
    auto handle = dos.createReplacement(path, static_cast<std::int64_t>(bytes.size()));
    if (!handle)
        return platform::codeOf(handle.error());
    if (auto written = dos._hwrite(*handle, bytes.data(), static_cast<std::int32_t>(bytes.size()));
        !written) {
        static_cast<void>(dos.discardReplacement(*handle));
        return platform::codeOf(written.error());
    }
    return codeOf(dos._lclose(*handle));
}

enum class Needs { Nothing, SymbolicLinks, FolderRenames };

struct Operation {
    const char* name;
    std::function<void(TemporaryTree&)> prepare;
    std::function<int(platform::DosFileSystem&, TemporaryTree&)> act;
    int code;
    std::map<std::string, std::string> after; // every host entry left -> bytes ("" for a folder)
    std::string stamped;                      // an entry that keeps the prepared time stamp
    Needs needs = Needs::Nothing;
};

inline std::vector<Operation> operations() {
    const auto file = [](TemporaryTree& t) {
        t.addFile("OLD.TXT", "old bytes");
        stamp(t.path("OLD.TXT"));
    };
    return {
        {"a rename (move, the copy button's rename)",
         file,
         [](auto& dos, auto&) { return codeOf(dos.rename("D:\\OLD.TXT", "D:\\NEW.TXT")); },
         0,
         {{"NEW.TXT", "old bytes"}},
         "NEW.TXT"},
        {"a rename into a folder",
         [=](TemporaryTree& t) {
             file(t);
             t.addFolder("SUB");
         },
         [](auto& dos, auto&) { return codeOf(dos.rename("OLD.TXT", "SUB\\OLD.TXT")); },
         0,
         {{"SUB", ""}, {"SUB/OLD.TXT", "old bytes"}},
         "SUB/OLD.TXT"},
        {"a rename of a folder",
         [](TemporaryTree& t) {
             t.addFile("DIR/IN.TXT", "inside");
             stamp(t.path("DIR"));
         },
         [](auto& dos, auto&) { return codeOf(dos.rename("D:\\DIR", "D:\\DIR2")); },
         0,
         {{"DIR2", ""}, {"DIR2/IN.TXT", "inside"}},
         "DIR2",
         Needs::FolderRenames},
        {"a rename of a symbolic link renames the link",
         [](TemporaryTree& t) {
             t.addFile("REAL.TXT", "real");
             t.addLink("VIA.TXT", "REAL.TXT");
             stamp(t.path("VIA.TXT"));
         },
         [](auto& dos, auto&) { return codeOf(dos.rename("D:\\VIA.TXT", "D:\\LINK.TXT")); },
         0,
         {{"LINK.TXT", "real"}, {"REAL.TXT", "real"}},
         "LINK.TXT",
         Needs::SymbolicLinks},
        {"a rename onto a name taken, in another case, is refused",
         file,
         [](auto& dos, auto& t) {
             t.addFile("new.txt", "taken");
             return codeOf(dos.rename("D:\\OLD.TXT", "D:\\NEW.TXT"));
         },
         5,
         {{"OLD.TXT", "old bytes"}, {"new.txt", "taken"}},
         "OLD.TXT"},
        {"a copy to a new name",
         [](TemporaryTree&) {},
         [](auto& dos, auto&) { return writeNew(dos, "D:\\COPY.TXT", "copied bytes"); },
         0,
         {{"COPY.TXT", "copied bytes"}},
         ""},
        {"a copy over a file",
         file,
         [](auto& dos, auto&) { return writeNew(dos, "D:\\OLD.TXT", "copied bytes"); },
         0,
         {{"OLD.TXT", "copied bytes"}},
         ""},
        {"a save of a new file",
         [](TemporaryTree&) {},
         [](auto& dos, auto&) { return codeOf(dos.replaceContents("D:\\NEW.TXT", "saved")); },
         0,
         {{"NEW.TXT", "saved"}},
         ""},
        {"a save over a file",
         file,
         [](auto& dos, auto&) { return codeOf(dos.replaceContents("D:\\OLD.TXT", "saved")); },
         0,
         {{"OLD.TXT", "saved"}},
         ""},
        {"a delete into the trash",
         file,
         [](auto& dos, auto&) { return codeOf(dos.deleteFile("D:\\OLD.TXT")); },
         0,
         {},
         ""},
    };
}

// The names the operation renames with: all but the refused rename, the copy and the save over
// a file (which take the place of their file).
inline constexpr int RenamingOperations = 7;

// Whether the time stamp an entry keeps is checked: not where the medium's driver itself gives
// a renamed file a new one (the FUSE FAT driver of Debian 12 does, for a plain rename too).
enum class Stamps { Checked, NotChecked };

// Runs the operation on a fresh tree in the folder given (empty: under /tmp) and checks what it
// holds afterwards.
inline void check(const Operation& operation, const std::string& folder = {},
                  Stamps stamps = Stamps::Checked) {
    SCOPED_TRACE(operation.name);
    std::optional<TemporaryTree> tree;
    if (folder.empty())
        tree.emplace();
    else
        tree.emplace(folder);
    TemporaryTree& own = *tree;
    platform::DosFileSystem services{twoDrives(own.root()), platform::HostPath(own.root())};
    operation.prepare(own);
    EXPECT_EQ(operation.act(services, own), operation.code);
    if (stamps == Stamps::Checked && !operation.stamped.empty()) {
        EXPECT_EQ(modifiedAt(own.path(operation.stamped)), Stamp) << operation.stamped;
    }
    std::vector<std::string> names;
    for (const auto& [name, bytes] : operation.after) {
        if (name.find('/') == std::string::npos)
            names.push_back(name);
        if (!bytes.empty()) {
            EXPECT_EQ(own.read(name), bytes) << name;
        }
    }
    EXPECT_EQ(own.names(), names); // nothing beside them left
    // The file services made the tree the working directory; it goes with the tree.
    EXPECT_EQ(::chdir("/"), 0);
}

} // namespace naming
