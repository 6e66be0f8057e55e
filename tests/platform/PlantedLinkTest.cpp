// A link planted in a shared sticky folder (/tmp, say) by another user is not followed for
// writing, as the kernel's fs.protected_symlinks=1 would refuse it; the program keeps the rule
// itself for hosts that turned the setting off. Links anywhere else lead where they lead.
#include "platform/private/PlantedLink.h"
#include "DosFixture.h"
#include "support/PlayedMedium.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <optional>

namespace {

struct stat statusOf(mode_t mode, uid_t owner) {
    struct stat status {};
    status.st_mode = mode;
    status.st_uid = owner;
    return status;
}

TEST(PlantedLinkRule, RefusesOnlyAnothersLinkInASharedStickyFolder) {
    constexpr uid_t User = 1000, Other = 2000, Third = 3000, Root = 0;
    constexpr mode_t Link = S_IFLNK | 0777, File = S_IFREG | 0666;
    const struct {
        const char* name;
        mode_t entry;
        uid_t entryOwner;
        mode_t folder;
        uid_t folderOwner;
        uid_t user;
        bool refused;
    } rows[] = {
        {"another's link in root's /tmp", Link, Other, S_IFDIR | 01777, Root, User, true},
        {"the user's own link there", Link, User, S_IFDIR | 01777, Root, User, false},
        {"the folder owner's link", Link, Root, S_IFDIR | 01777, Root, User, false},
        {"another's link, written by root", Link, Other, S_IFDIR | 01777, Root, Root, true},
        {"a third's link in another's shared folder", Link, Third, S_IFDIR | 01777, Other, User,
         true},
        {"the owner's link in another's shared folder", Link, Other, S_IFDIR | 01777, Other, User,
         false},
        {"sticky, writable by the group only", Link, Other, S_IFDIR | 01775, Root, User, false},
        {"writable by all, not sticky", Link, Other, S_IFDIR | 0777, Root, User, false},
        {"another's file, no link", File, Other, S_IFDIR | 01777, Root, User, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::PlantedLink::refusesWriting(statusOf(row.entry, row.entryOwner),
                                                        statusOf(row.folder, row.folderOwner),
                                                        row.user),
                  row.refused);
    }
}

// Whose link it is: another user's (played, so that every lane can run it; or really chowned,
// which only root can do), or the user's own.
enum class Planter { AnotherPlayed, AnotherReally, TheUser };

// Each way the program writes over a file, and the code it gives (0 once written).
const struct {
    const char* name;
    std::function<int(platform::DosFileSystem&, std::string_view)> write;
} writes[] = {
    {"create",
     [](platform::DosFileSystem& dos, std::string_view path) {
         const auto handle = dos.create(path);
         if (!handle)
             return platform::codeOf(handle.error());
         static_cast<void>(dos._hwrite(*handle, "new", 3));
         return dos._lclose(*handle) ? 0 : -1;
     }},
    {"a copy's destination",
     [](platform::DosFileSystem& dos, std::string_view path) {
         const auto handle = dos.createReplacement(path, 3);
         if (!handle)
             return platform::codeOf(handle.error());
         static_cast<void>(dos._hwrite(*handle, "new", 3));
         return dos._lclose(*handle) ? 0 : -1;
     }},
    {"a save (and a backup)",
     [](platform::DosFileSystem& dos, std::string_view path) {
         const auto saved = dos.replaceContents(path, "new");
         if (saved)
             return 0;
         return saved.error().step == platform::SaveStep::Making
                    ? platform::codeOf(saved.error().error)
                    : -1;
     }},
};

using PlantedLinkWrites = DosFixture;

// Each way the program writes a file, onto a link in a shared sticky folder and onto links
// elsewhere: the planted one is refused as a create is refused, and the file it leads to keeps
// its bytes; the others write through to it.
TEST_F(PlantedLinkWrites, AreRefusedOnlyForAPlantedLink) {
    const uid_t user = ::geteuid();
    const struct {
        const char* name;
        const char* folder;
        mode_t mode;
        Planter planter;
        bool refused;
    } links[] = {
        {"another's link in a shared sticky folder", "SHARED", 01777, Planter::AnotherPlayed, true},
        {"another's real link in a shared sticky folder", "SHARED", 01777, Planter::AnotherReally,
         true},
        {"the user's own link there", "SHARED", 01777, Planter::TheUser, false},
        {"another's link in a folder writable by all, not sticky", "OPEN", 0777,
         Planter::AnotherPlayed, false},
        {"another's link in a sticky folder of the user's alone", "STICKY", 01755,
         Planter::AnotherPlayed, false},
    };
    for (const auto& link : links) {
        if (link.planter == Planter::AnotherReally && user != 0) {
            std::cout << "[  NOTE    ] " << link.name << ": only root can give a link away\n";
            continue;
        }
        for (const auto& write : writes) {
            SCOPED_TRACE(std::string(link.name) + ": " + write.name);
            tree.addFile("VICTIM.TXT", "precious");
            tree.addFolder(link.folder);
            ASSERT_EQ(::chmod(tree.path(link.folder).c_str(), link.mode), 0);
            const std::string name = std::string(link.folder) + "/PLANTED.TXT";
            tree.addLink(name, tree.path("VICTIM.TXT"));
            if (link.planter == Planter::AnotherReally) {
                ASSERT_EQ(::lchown(tree.path(name).c_str(), 65534, 65534), 0);
            }
            std::optional<PlayedMedium> medium;
            if (link.planter == Planter::AnotherPlayed)
                medium.emplace(PlayedMedium::Refusals{.linksOwnedBy = user + 1});

            const int code = write.write(dos, "D:\\" + std::string(link.folder) + "\\PLANTED.TXT");

            medium.reset();
            EXPECT_EQ(code, link.refused ? platform::codeOf(platform::DosError::AccessDenied) : 0);
            EXPECT_EQ(tree.read("VICTIM.TXT"), link.refused ? "precious" : "new");
            tree.remove(link.folder);
        }
    }
}

// Another user's own file in a shared sticky folder, which the user may write, swapped by its owner
// for a link to a file of the user's between the program's look at it and the write: the write
// does not follow that link.
TEST_F(PlantedLinkWrites, AreRefusedForAFileSwappedForALinkAfterTheLook) {
    for (const auto& write : writes) {
        SCOPED_TRACE(write.name);
        tree.addFile("VICTIM.TXT", "precious");
        tree.addFolder("SHARED");
        ASSERT_EQ(::chmod(tree.path("SHARED").c_str(), 01777), 0);
        // In lower case, so that the program's first look at it is the one before the write.
        tree.addFile("SHARED/open.txt", "anyone's");
        PlayedMedium medium(PlayedMedium::Refusals{.swapPath = tree.path("SHARED/open.txt"),
                                                   .swapLinkTo = tree.path("VICTIM.TXT"),
                                                   .swapOwner = ::geteuid() + 1});

        const int code = write.write(dos, "D:\\SHARED\\OPEN.TXT");

        EXPECT_EQ(code, platform::codeOf(platform::DosError::AccessDenied));
        EXPECT_EQ(tree.read("VICTIM.TXT"), "precious");
        tree.remove("SHARED");
    }
}

} // namespace
