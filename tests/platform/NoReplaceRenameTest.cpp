// Renames, copies to a new name, saves of a new file and the trash on media whose file system
// takes no no-replace rename (FUSE media: exFAT, NTFS, FAT, network shares), played on the
// test's own disk: each works as on ext4, keeps the file's time stamp, and never takes the
// place of an entry that holds the new name.
#include "DosFixture.h"
#include "NamingOperations.h"

#include "platform/private/DesktopTrash.h"
#include "platform/private/NoReplaceRename.h"
#include "support/PlayedMedium.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>

using platform::HostPath;
using platform::NoReplaceRename;

namespace {

struct Medium {
    const char* name;
    PlayedMedium::Refusals refusals;
    bool keepsHardLinks;
};

// clang-format off
// FUSE media make no unnamed files either: their copies and saves go through a hidden file.
const Medium Media[] = {
    {"the host's own file system", {}, true},
    {"no flag, hard links kept (NTFS)",
     {.noReplaceFlag = EINVAL, .unnamedFiles = EOPNOTSUPP}, true},
    {"no flag, no hard links (exFAT, FAT)",
     {.noReplaceFlag = EINVAL, .hardLinks = EPERM, .unnamedFiles = EOPNOTSUPP}, false},
    {"no renameat2 at all, hard links kept",
     {.noReplaceFlag = ENOSYS, .unnamedFiles = EOPNOTSUPP}, true},
    {"flag and hard links not supported",
     {.noReplaceFlag = EOPNOTSUPP, .hardLinks = EOPNOTSUPP, .unnamedFiles = EOPNOTSUPP}, false},
    {"no renameat2 and no link call",
     {.noReplaceFlag = ENOSYS, .hardLinks = ENOSYS, .unnamedFiles = EOPNOTSUPP}, false},
};
// clang-format on

class NoReplaceRenameOnMedia : public DosFixture {};

bool folderTakesUnnamedFiles(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

TEST_F(NoReplaceRenameOnMedia, EveryOperationThatNamesAnEntryWorksOnEveryMedium) {
    for (const Medium& medium : Media) {
        SCOPED_TRACE(medium.name);
        const PlayedMedium played(medium.refusals);
        for (const naming::Operation& operation : naming::operations())
            naming::check(operation);
        // The mount refused the flag, and hard links, once, and every later rename went the
        // other way at once. Where the host makes unnamed files, the copy and the save of a new
        // file are linked under their names straight away, with no rename.
        const int linkedStraight = folderTakesUnnamedFiles(tree.root()) ? 2 : 0;
        EXPECT_EQ(played.noReplaceRenames(),
                  medium.refusals.noReplaceFlag ? 1 : naming::RenamingOperations - linkedStraight);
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
