// Renames, copies to a new name, saves of a new file and the trash on media whose file system
// takes no no-replace rename (FUSE media: exFAT, NTFS, FAT, network shares), played on the
// test's own disk: each works as on ext4, keeps the file's time stamp, and never takes the
// place of an entry that holds the new name.
#include "DosFixture.h"

#include "platform/DesktopTrash.h"
#include "platform/NoReplaceRename.h"
#include "support/PlayedMedium.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <map>

using platform::HostPath;
using platform::NoReplaceRename;

namespace {

constexpr time_t Stamp = 1000000000; // 2001-09-09, far from the time of the test

struct Medium {
    const char* name;
    PlayedMedium::Refusals refusals;
    bool keepsHardLinks;
};

// clang-format off
const Medium Media[] = {
    {"the host's own file system", {}, true},
    {"no flag, hard links kept (NTFS)", {.noReplaceFlag = EINVAL}, true},
    {"no flag, no hard links (exFAT, FAT)", {.noReplaceFlag = EINVAL, .hardLinks = EPERM}, false},
    {"no renameat2 at all, hard links kept", {.noReplaceFlag = ENOSYS}, true},
    {"flag and hard links not supported",
     {.noReplaceFlag = EOPNOTSUPP, .hardLinks = EOPNOTSUPP}, false},
    {"no renameat2 and no link call", {.noReplaceFlag = ENOSYS, .hardLinks = ENOSYS}, false},
};
// clang-format on

void stamp(const std::string& host) {
    const timespec times[2] = {{Stamp, 0}, {Stamp, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

time_t modifiedAt(const std::string& host) {
    struct stat status {};
    return ::lstat(host.c_str(), &status) == 0 ? status.st_mtim.tv_sec : 0;
}

struct Operation {
    const char* name;
    std::function<void(TemporaryTree&)> prepare;
    std::function<int(platform::DosFileSystem&, TemporaryTree&)> act;
    int code;
    std::map<std::string, std::string> after; // every host entry left in the tree -> bytes
    std::string stamped;                      // an entry that keeps the prepared time stamp
};

int writeNew(platform::DosFileSystem& dos, std::string_view path, std::string_view bytes) {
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

class NoReplaceRenameOnMedia : public DosFixture {};

TEST_F(NoReplaceRenameOnMedia, EveryOperationThatNamesAnEntryWorksOnEveryMedium) {
    const auto file = [](TemporaryTree& t) {
        t.addFile("OLD.TXT", "old bytes");
        stamp(t.path("OLD.TXT"));
    };
    const Operation operations[] = {
        {"a rename (move, the copy button's rename)",
         file,
         [](auto& dos, auto&) { return codeOf(dos.rename("D:\\OLD.TXT", "D:\\NEW.TXT")); },
         0,
         {{"NEW.TXT", "old bytes"}},
         "NEW.TXT"},
        {"a rename into a folder",
         [&](TemporaryTree& t) {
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
         "DIR2"},
        {"a rename of a symbolic link renames the link",
         [](TemporaryTree& t) {
             t.addFile("REAL.TXT", "real");
             t.addLink("VIA.TXT", "REAL.TXT");
             stamp(t.path("VIA.TXT"));
         },
         [](auto& dos, auto&) { return codeOf(dos.rename("D:\\VIA.TXT", "D:\\LINK.TXT")); },
         0,
         {{"LINK.TXT", "real"}, {"REAL.TXT", "real"}},
         "LINK.TXT"},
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
    for (const Medium& medium : Media) {
        SCOPED_TRACE(medium.name);
        const PlayedMedium played(medium.refusals);
        for (const Operation& operation : operations) {
            SCOPED_TRACE(operation.name);
            TemporaryTree own;
            platform::DosFileSystem services{drivesFor(own), HostPath(own.root())};
            operation.prepare(own);
            EXPECT_EQ(operation.act(services, own), operation.code);
            std::vector<std::string> names;
            for (const auto& [name, bytes] : operation.after) {
                if (name.find('/') == std::string::npos)
                    names.push_back(name);
                if (!bytes.empty()) {
                    EXPECT_EQ(own.read(name), bytes) << name;
                }
            }
            EXPECT_EQ(own.names(), names); // nothing beside them left
            if (!operation.stamped.empty()) {
                EXPECT_EQ(modifiedAt(own.path(operation.stamped)), Stamp) << operation.stamped;
            }
        }
        // Seven of the operations give a name (the refused rename stops before the host): the
        // mount refused the flag, and hard links, once, and every later rename went the other
        // way at once.
        EXPECT_EQ(played.noReplaceRenames(), medium.refusals.noReplaceFlag ? 1 : 7);
        if (!medium.keepsHardLinks) {
            EXPECT_EQ(played.hardLinks(), 1);
        }
    }
}

TEST_F(NoReplaceRenameOnMedia, AnEntryUnderTheNewNameIsNeverReplaced) {
    for (const Medium& medium : Media) {
        SCOPED_TRACE(medium.name);
        const PlayedMedium played(medium.refusals);
        const struct {
            const char* name;
            std::function<void(TemporaryTree&)> prepare;
            std::string from;
            std::string to;
            int error;
            std::map<std::string, std::string> after;
        } rows[] = {
            {"a file",
             [](TemporaryTree& t) { t.addFile("b.txt", "taken"); },
             "a.txt",
             "b.txt",
             EEXIST,
             {{"a.txt", "a"}, {"b.txt", "taken"}}},
            {"a second name of the same file is not its own",
             [](TemporaryTree& t) { t.addHardLink("b.txt", "a.txt"); },
             "a.txt",
             "b.txt",
             EEXIST,
             {{"a.txt", "a"}, {"b.txt", "a"}}},
            {"a folder",
             [](TemporaryTree& t) { t.addFolder("b"); },
             "a.txt",
             "b",
             EEXIST,
             {{"a.txt", "a"}, {"b", ""}}},
            {"a link that leads nowhere",
             [](TemporaryTree& t) { t.addLink("b.txt", "none"); },
             "a.txt",
             "b.txt",
             EEXIST,
             {{"a.txt", "a"}, {"b.txt", ""}}},
            {"a folder for a folder",
             [](TemporaryTree& t) {
                 t.addFile("d/in", "in");
                 t.addFile("e/in", "other");
             },
             "d",
             "e",
             EEXIST,
             {{"a.txt", "a"}, {"d", ""}, {"e", ""}}},
            {"a missing entry is refused as missing",
             [](TemporaryTree&) {},
             "none.txt",
             "b.txt",
             ENOENT,
             {{"a.txt", "a"}}},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            TemporaryTree own;
            own.addFile("a.txt", "a");
            row.prepare(own);
            const auto renamed = NoReplaceRename::rename(AT_FDCWD, HostPath(own.path(row.from)),
                                                         AT_FDCWD, HostPath(own.path(row.to)));
            EXPECT_EQ(renamed ? 0 : renamed.error(), row.error);
            std::vector<std::string> names;
            for (const auto& [name, bytes] : row.after) {
                names.push_back(name);
                if (!bytes.empty()) {
                    EXPECT_EQ(own.read(name), bytes) << name;
                }
            }
            EXPECT_EQ(own.names(), names);
        }
    }
}

// A folder moved into itself is refused with EINVAL, the refusal the flag gets on media
// without it: on a file system that takes the flag, the next rename still uses it.
TEST_F(NoReplaceRenameOnMedia, AFolderMovedIntoItselfIsRefusedAndTeachesNothing) {
    const PlayedMedium played({});
    tree.addFile("DIR/SUB/IN.TXT", "in");
    tree.addFile("A.TXT", "a");
    EXPECT_EQ(codeOf(dos.rename("D:\\DIR", "D:\\DIR\\SUB\\DIR")), 3);
    EXPECT_EQ(codeOf(dos.rename("D:\\A.TXT", "D:\\B.TXT")), 0);
    EXPECT_EQ(codeOf(dos.rename("D:\\B.TXT", "D:\\C.TXT")), 0);
    EXPECT_EQ(played.noReplaceRenames(), 3);
    EXPECT_EQ(played.hardLinks(), 0);
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"C.TXT", "DIR"}));
    EXPECT_EQ(tree.read("DIR/SUB/IN.TXT"), "in");
}

} // namespace
