// A replacement handle: what it writes takes the file's place at its close and never before, and
// nothing of it is left when it is discarded or fails.
#include "DosFixture.h"
#include "support/PlayedMedium.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <functional>
#include <map>

using platform::ShareMode;

namespace {

mode_t modeOf(const std::string& host) {
    struct stat status {};
    return ::stat(host.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class Replacement : public DosFixture {
protected:
    // Writes the bytes through a replacement of path in two pieces, so that buffered and direct
    // writes both count.
    platform::FileHandle writeReplacement(std::string_view path, std::string_view bytes) {
        auto handle = dos.createReplacement(path, static_cast<std::int64_t>(bytes.size()));
        EXPECT_TRUE(handle) << path;
        if (!handle)
            return -1;
        const auto half = static_cast<std::int32_t>(bytes.size() / 2);
        EXPECT_EQ(codeOf(dos._hwrite(*handle, bytes.data(), half)), 0);
        EXPECT_EQ(codeOf(dos._hwrite(*handle, bytes.data() + half,
                                     static_cast<std::int32_t>(bytes.size()) - half)),
                  0);
        return *handle;
    }
};

TEST_F(Replacement, TakesThePlaceOnlyAtTheClose) {
    const struct {
        const char* name;
        std::function<void(TemporaryTree&)> prepare;
        std::string path;
        std::map<std::string, std::string> before; // host name -> bytes, while the handle is open
        std::map<std::string, std::string> after;
    } rows[] = {
        {"existing file, its mode kept",
         [](TemporaryTree& t) {
             t.addFile("notes.txt", "old content");
             ::chmod(t.path("notes.txt").c_str(), 0640);
         },
         "D:\\NOTES.TXT",
         {{"notes.txt", "old content"}},
         {{"notes.txt", "new text"}}},
        {"new name, spelt as given",
         [](TemporaryTree&) {},
         "D:\\Fresh.txt",
         {},
         {{"Fresh.txt", "new text"}}},
        {"through a symbolic link, which stays",
         [](TemporaryTree& t) {
             t.addFile("real.txt", "old");
             t.addLink("via.txt", "real.txt");
         },
         "D:\\via.txt",
         {{"real.txt", "old"}, {"via.txt", "old"}},
         {{"real.txt", "new text"}, {"via.txt", "new text"}}},
        {"a longer file cut to the new bytes",
         [](TemporaryTree& t) { t.addFile("long.txt", std::string(300000, 'l')); },
         "D:\\long.txt",
         {{"long.txt", std::string(300000, 'l')}},
         {{"long.txt", "new text"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryTree own;
        platform::DosFileSystem services{drivesFor(own), platform::HostPath(own.root())};
        row.prepare(own);
        auto handle = services.createReplacement(row.path, 8);
        ASSERT_TRUE(handle);
        ASSERT_EQ(codeOf(services._hwrite(*handle, "new ", 4)), 0);
        ASSERT_EQ(codeOf(services._hwrite(*handle, "text", 4)), 0);
        for (const auto& [name, bytes] : row.before)
            EXPECT_EQ(own.read(name), bytes) << name;
        EXPECT_EQ(codeOf(services._lclose(*handle)), 0);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : row.after) {
            EXPECT_EQ(own.read(name), bytes) << name;
            names.push_back(name);
        }
        EXPECT_EQ(own.names(), names); // nothing beside it is left
    }
    // The mode of the file replaced is the new file's.
    tree.addFile("mode.txt", "old");
    ::chmod(tree.path("mode.txt").c_str(), 0604);
    ASSERT_EQ(codeOf(dos._lclose(writeReplacement("D:\\mode.txt", "new bytes"))), 0);
    EXPECT_EQ(modeOf(tree.path("mode.txt")), 0604u);
}

// Where the host makes no unnamed files (FUSE media), the file beside is made with the mode it
// is to have; it still ends with the old file's mode where the umask keeps bits from new files
// or the mode has bits that only a written file may get, and a new file with the umask's mode.
TEST_F(Replacement, AFileBesideWithANameEndsWithTheModeOfTheFileItReplaces) {
    const PlayedMedium played({.unnamedFiles = EOPNOTSUPP});
    const mode_t mask = ::umask(022);
    const struct {
        const char* name;
        mode_t mode;
    } rows[] = {
        {"the mode a new file gets", 0644},
        {"only its owner's", 0600},
        {"bits the umask keeps from new files", 0666},
        {"a program's, set-user-ID", 04755},
        {"read by others only", 0604},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tree.addFile("mode.txt", "old");
        ASSERT_EQ(::chmod(tree.path("mode.txt").c_str(), row.mode), 0);
        ASSERT_EQ(codeOf(dos._lclose(writeReplacement("D:\\mode.txt", "new bytes"))), 0);
        EXPECT_EQ(tree.read("mode.txt"), "new bytes");
        EXPECT_EQ(modeOf(tree.path("mode.txt")), row.mode);
        EXPECT_EQ(tree.names(), std::vector<std::string>{"mode.txt"});
    }
    ASSERT_EQ(codeOf(dos._lclose(writeReplacement("D:\\new.txt", "fresh"))), 0);
    EXPECT_EQ(modeOf(tree.path("new.txt")), 0644u);
    ::umask(mask);
}

TEST_F(Replacement, DiscardedOrDroppedLeavesTheFileAsItWas) {
    tree.addFile("old.txt", "old content");
    EXPECT_EQ(codeOf(dos.discardReplacement(writeReplacement("D:\\old.txt", "new bytes"))), 0);
    EXPECT_EQ(codeOf(dos.discardReplacement(writeReplacement("D:\\new.txt", "new bytes"))), 0);
    EXPECT_EQ(tree.read("old.txt"), "old content");
    EXPECT_EQ(tree.names(), std::vector<std::string>{"old.txt"});

    // The handle is gone: a second close or discard of it is refused.
    const platform::FileHandle handle = writeReplacement("D:\\old.txt", "x");
    ASSERT_EQ(codeOf(dos.discardReplacement(handle)), 0);
    EXPECT_EQ(codeOf(dos._lclose(handle)), 6);

    // File services that go with a replacement still open put nothing in place.
    {
        platform::DosFileSystem services{drivesFor(tree), platform::HostPath(tree.root())};
        auto left = services.createReplacement("D:\\old.txt", 3);
        ASSERT_TRUE(left);
        ASSERT_EQ(codeOf(services._hwrite(*left, "new", 3)), 0);
    }
    EXPECT_EQ(tree.read("old.txt"), "old content");
    EXPECT_EQ(tree.names(), std::vector<std::string>{"old.txt"});

    // Any other handle is simply closed.
    auto plain = dos.create("D:\\plain.txt");
    ASSERT_TRUE(plain);
    ASSERT_EQ(codeOf(dos._hwrite(*plain, "plain", 5)), 0);
    EXPECT_EQ(codeOf(dos.discardReplacement(*plain)), 0);
    EXPECT_EQ(tree.read("plain.txt"), "plain");
}

TEST_F(Replacement, IsRefusedWhereCreateIsRefused) {
    tree.addFile("ro.txt", "read-only");
    tree.setReadOnly("ro.txt");
    tree.addFolder("SUB");
    tree.addFifo("PIPE");
    tree.addFile("held.txt", "held");
    tree.addHardLink("twin.txt", "held.txt");
    tree.addLink("dangling", "nowhere");
    auto held = dos.openForReading("D:\\held.txt", ShareMode::DenyWrite);
    ASSERT_TRUE(held);
    const struct {
        const char* name;
        std::string path;
        int code;
    } rows[] = {
        {"read-only file", "D:\\ro.txt", 5},
        {"directory", "D:\\SUB", 5},
        {"FIFO", "D:\\PIPE", 5},
        {"held with writing denied", "D:\\held.txt", 5},
        {"held, by another name", "D:\\twin.txt", 5},
        {"dangling link", "D:\\dangling", 5},
        {"root of the drive", "D:\\", 5},
        {"missing folder", "D:\\NODIR\\A.TXT", 3},
        {"not an 8.3 name", "D:\\Not short.txt", 3},
        {"empty name", "", 3},
        {"no such drive", "Q:\\A.TXT", 15},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(codeOf(dos.createReplacement(row.path, 0)), row.code);
        EXPECT_EQ(codeOf(dos.createReplacement(row.path, 0)), codeOf(dos.create(row.path)));
    }
    EXPECT_EQ(tree.read("ro.txt"), "read-only");
    EXPECT_EQ(tree.read("held.txt"), "held");
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"PIPE", "SUB", "dangling", "held.txt",
                                                      "ro.txt", "twin.txt"}));
    ASSERT_EQ(codeOf(dos._lclose(*held)), 0);
}

// In a child limited to 1000 bytes per file: the bytes that do not fit are reported, by the
// write or at the latest by the close, and the file keeps its former content.
TEST_F(Replacement, AFullDiskIsReportedAndTheFormerContentStays) {
    tree.addFile("old.txt", "old content");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(4096, 'x');
        int result = 0;
        for (const char* path : {"D:\\old.txt", "D:\\new.txt"}) {
            auto handle = dos.createReplacement(path, 4096);
            if (!handle)
                ::_exit(99);
            auto written = dos._hwrite(*handle, big.data(), 4096);
            auto closed = dos._lclose(*handle);
            const auto failed = !written ? written.error()
                                : closed ? platform::DosError{}
                                         : closed.error();
            if (failed == platform::DosError::DiskFull)
                result += 1;
        }
        ::_exit(result);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << "a full disk went unreported";
    EXPECT_EQ(tree.read("old.txt"), "old content");
    EXPECT_EQ(tree.names(), std::vector<std::string>{"old.txt"});
}

// Where a file beside it would leave the other names with the old bytes, the file is written
// in place: over its old bytes, cut to the new length at the close. Until bytes reach it, it
// keeps its former content; a discard after that still leaves both names, with what reached it.
TEST_F(Replacement, AFileWithFurtherHardLinksIsWrittenInPlace) {
    tree.addFile("notes.txt", "a much longer old content");
    tree.addHardLink("other.txt", "notes.txt");
    const platform::FileHandle open = writeReplacement("D:\\notes.txt", "new text");
    EXPECT_EQ(tree.read("other.txt"), "a much longer old content"); // nothing cut yet
    EXPECT_EQ(dos.length(open).value_or(-1), 8);
    ASSERT_EQ(codeOf(dos._lclose(open)), 0);
    EXPECT_EQ(tree.read("notes.txt"), "new text");
    EXPECT_EQ(tree.read("other.txt"), "new text");

    // Buffered bytes never reached the file: it stays as it was under both names.
    EXPECT_EQ(codeOf(dos.discardReplacement(writeReplacement("D:\\notes.txt", "partial"))), 0);
    EXPECT_EQ(tree.read("notes.txt"), "new text");
    EXPECT_EQ(tree.read("other.txt"), "new text");

    // A write of the buffer's size goes to the file at once; the discard keeps both names.
    const std::string large(platform::DosFileSystem::BufferSize, 'L');
    EXPECT_EQ(codeOf(dos.discardReplacement(writeReplacement("D:\\notes.txt", large + large))), 0);
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"notes.txt", "other.txt"}));
    EXPECT_TRUE(tree.read("notes.txt") == large + large);
    EXPECT_TRUE(tree.read("other.txt") == large + large);
}

} // namespace

namespace {

bool folderTakesUnnamedFiles(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Where the file system can hold a file without a name, the bytes stay nameless until they are
// complete: nothing shows beside the target while they are written, and a process killed
// outright (SIGKILL, a power cut) leaves no partial file behind.
TEST_F(Replacement, WhereTheHostAllowsItTheBytesHaveNoNameUntilTheyAreComplete) {
    if (!folderTakesUnnamedFiles(tree.root()))
        GTEST_SKIP() << "the file system of " << tree.root() << " has no unnamed files";
    tree.addFile("old.txt", "old content");
    const std::string bytes(600000, 'n');
    for (const char* path : {"D:\\old.txt", "D:\\new.txt"}) {
        SCOPED_TRACE(path);
        const platform::FileHandle handle = writeReplacement(path, bytes);
        EXPECT_EQ(tree.names(), std::vector<std::string>{"old.txt"});
        EXPECT_EQ(codeOf(dos.discardReplacement(handle)), 0);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto killed = dos.createReplacement(path, static_cast<std::int64_t>(bytes.size()));
            if (killed)
                static_cast<void>(dos._hwrite(*killed, bytes.data(), 600000));
            ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(tree.names(), std::vector<std::string>{"old.txt"});
        EXPECT_EQ(tree.read("old.txt"), "old content");
    }
    // Complete, they take the place as before.
    ASSERT_EQ(codeOf(dos._lclose(writeReplacement("D:\\old.txt", bytes))), 0);
    ASSERT_EQ(codeOf(dos._lclose(writeReplacement("D:\\new.txt", "fresh"))), 0);
    EXPECT_TRUE(tree.read("old.txt") == bytes);
    EXPECT_EQ(tree.read("new.txt"), "fresh");
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"new.txt", "old.txt"}));
}

} // namespace

namespace {

// A medium that keeps no modes, owners or times (FAT, exFAT, NTFS without permissions, network
// shares) refuses to set them with ENOSYS, EPERM or EOPNOTSUPP: a copy or save goes on without
// them. Any other failure to set them is a failure, and the file keeps its bytes.
TEST_F(Replacement, AMediumThatKeepsNoModesOwnersOrTimesTakesTheBytesWithout) {
    const struct {
        const char* name;
        PlayedMedium::Refusals refusals;
        int saveCode;
        int copyCode;
        int timeCode;
    } rows[] = {
        {"no modes (FAT)", {.modes = ENOSYS}, 0, 0, 0},
        {"modes not permitted", {.modes = EPERM}, 0, 0, 0},
        {"modes not supported", {.modes = EOPNOTSUPP}, 0, 0, 0},
        {"no owners", {.owners = ENOSYS}, 0, 0, 0},
        {"owners not permitted", {.owners = EPERM}, 0, 0, 0},
        {"no times", {.times = ENOSYS}, 0, 0, 0},
        {"times not permitted", {.times = EPERM}, 0, 0, 0},
        {"times not supported", {.times = EOPNOTSUPP}, 0, 0, 0},
        {"none of them", {.modes = ENOSYS, .owners = ENOSYS, .times = ENOSYS}, 0, 0, 0},
        {"an I/O error setting the mode", {.modes = EIO}, 31, 31, 0},
        {"an I/O error setting the mode, no unnamed files",
         {.modes = EIO, .unnamedFiles = EOPNOTSUPP},
         31,
         31,
         0},
        {"an I/O error setting the time", {.times = EIO}, 0, 0, 31},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TemporaryTree own;
        platform::DosFileSystem services{drivesFor(own), platform::HostPath(own.root())};
        own.addFile("OLD.TXT", "old bytes");
        ::chmod(own.path("OLD.TXT").c_str(), 0640);
        // As root the file is another user's, so that its owner has to be carried.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(own.path("OLD.TXT").c_str(), 65534, 65534), 0);
        }
        const PlayedMedium played(row.refusals);

        EXPECT_EQ(codeOf(services.replaceContents("D:\\OLD.TXT", "saved")), row.saveCode);
        EXPECT_EQ(own.read("OLD.TXT"), row.saveCode == 0 ? "saved" : "old bytes");
        auto copy = services.createReplacement("D:\\NEW.TXT", 6);
        ASSERT_TRUE(copy);
        ASSERT_EQ(codeOf(services._hwrite(*copy, "copied", 6)), 0);
        EXPECT_EQ(codeOf(services._lclose(*copy)), row.copyCode);
        EXPECT_EQ(own.exists("NEW.TXT"), row.copyCode == 0);
        if (row.copyCode == 0) {
            EXPECT_EQ(own.read("NEW.TXT"), "copied");
            EXPECT_EQ(codeOf(services.copyModificationTime("D:\\OLD.TXT", "D:\\NEW.TXT")),
                      row.timeCode);
        }
        // The mode and the owner stay where the medium keeps them.
        if (row.saveCode == 0 && row.refusals.modes == 0) {
            EXPECT_EQ(modeOf(own.path("OLD.TXT")), 0640u);
        }
        struct stat status {};
        if (::geteuid() == 0 && row.saveCode == 0 && row.refusals.owners == 0 &&
            ::stat(own.path("OLD.TXT").c_str(), &status) == 0) {
            EXPECT_EQ(status.st_uid, 65534u);
        }
        EXPECT_EQ(own.names(), (row.copyCode == 0 ? std::vector<std::string>{"NEW.TXT", "OLD.TXT"}
                                                  : std::vector<std::string>{"OLD.TXT"}));
    }
}

} // namespace

// Files of another user, as a user who is not root meets them: a file the host does not let
// this user write is not replaced although the folder would let a new file take its name, a
// writable one in a sticky folder, where the host lets no other file take its name, is written
// where it stands, and one the user may write through a group keeps that group when replaced.
// Only root can hand files to another user, so a child of the test does the writing as
// "nobody", a member of one more group.
TEST_F(Replacement, AnotherUsersFileIsWrittenAsTheHostLetsThisUserWriteIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make the files of another user; root's lane runs this";
    constexpr uid_t Nobody = 65534;
    constexpr gid_t Team = 54321;
    ASSERT_EQ(::chmod(tree.root().c_str(), 0755), 0);
    tree.addFile("own/notmine.txt", "old");   // the user's folder, root's file, 0644
    tree.addFile("sticky/shared.txt", "old"); // root's sticky folder, root's file, 0666
    tree.addFile("sticky/mine.txt", "old");   // the user's file there, 0644
    tree.addFile("own/team.txt", "old");      // root's file in the user's group, 0664
    ASSERT_EQ(::chown(tree.path("own").c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(::chmod(tree.path("sticky").c_str(), 01777), 0);
    ASSERT_EQ(::chmod(tree.path("sticky/shared.txt").c_str(), 0666), 0);
    ASSERT_EQ(::chown(tree.path("sticky/mine.txt").c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(::chown(tree.path("own/team.txt").c_str(), 0, Team), 0);
    ASSERT_EQ(::chmod(tree.path("own/team.txt").c_str(), 0664), 0);
    const struct Row {
        const char* name;
        const char* path;
        bool throughCopy; // the copy's replacement, else the save's
        int code;
        const char* file;
        std::string content;
        uid_t owner;
        gid_t group;
    } rows[] = {
        {"a file the user may not write is not saved over", "D:\\OWN\\NOTMINE.TXT", false, 5,
         "own/notmine.txt", "old", 0, 0},
        {"nor copied over", "D:\\OWN\\NOTMINE.TXT", true, 5, "own/notmine.txt", "old", 0, 0},
        {"a writable file of another user in a sticky folder is saved", "D:\\STICKY\\SHARED.TXT",
         false, 0, "sticky/shared.txt", "saved", 0, 0},
        {"and copied over", "D:\\STICKY\\SHARED.TXT", true, 0, "sticky/shared.txt", "copied", 0, 0},
        {"the user's own file in a sticky folder is saved", "D:\\STICKY\\MINE.TXT", false, 0,
         "sticky/mine.txt", "saved", Nobody, Nobody},
        {"a file the user may write through a group is saved and keeps the group",
         "D:\\OWN\\TEAM.TXT", false, 0, "own/team.txt", "saved", Nobody, Team},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgroups(1, &Team) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(98);
            if (::access(tree.root().c_str(), X_OK) != 0)
                ::_exit(99);
            if (!row.throughCopy)
                ::_exit(codeOf(dos.replaceContents(row.path, "saved")));
            auto handle = dos.createReplacement(row.path, 6);
            if (!handle)
                ::_exit(codeOf(handle));
            if (auto written = dos._hwrite(*handle, "copied", 6); !written)
                ::_exit(codeOf(written));
            ::_exit(codeOf(dos._lclose(*handle)));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 99)
            GTEST_SKIP() << "the temporary folder " << tree.root() << " is out of nobody's reach";
        ASSERT_NE(WEXITSTATUS(status), 98) << "could not become nobody";
        EXPECT_EQ(WEXITSTATUS(status), row.code);
        EXPECT_EQ(tree.read(row.file), row.content);
        struct stat status_ {};
        ASSERT_EQ(::stat(tree.path(row.file).c_str(), &status_), 0);
        EXPECT_EQ(status_.st_uid, row.owner) << "the file keeps its owner where it can";
        EXPECT_EQ(status_.st_gid, row.group) << "and its group";
    }
    EXPECT_EQ(tree.names("own"), (std::vector<std::string>{"notmine.txt", "team.txt"}));
    EXPECT_EQ(tree.names("sticky"), (std::vector<std::string>{"mine.txt", "shared.txt"}));
}

// Where the file beside has a name while it is written (FUSE media, network shares), it is open
// to no one but this user until it has the group it is given: a member of the group it was made
// in who opened it meanwhile would keep the descriptor, and so a way into the saved file, after
// it took the old file's place. A file of this user's own group may get its mode at once.
TEST_F(Replacement, AFileBesideOpensToTheGroupOnlyOnceItIsTheGroupsFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of a group it is not in; root's lane runs this";
    constexpr uid_t Owner = 65534;
    constexpr gid_t Team = 54321;
    const PlayedMedium played({.unnamedFiles = EOPNOTSUPP});
    const mode_t mask = ::umask(022);
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        mode_t besideWhileWritten;
    } rows[] = {
        {"another user's file of another group", Owner, Team, 0664, 0600},
        {"this user's file of another group", 0, Team, 0660, 0600},
        {"another user's file of this user's group", Owner, 0, 0644, 0644},
        {"this user's own file", 0, 0, 0644, 0644},
        {"another user's set-group-ID program of another group", Owner, Team, 02755, 0700},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tree.addFile("team.txt", "old");
        ASSERT_EQ(::chown(tree.path("team.txt").c_str(), row.owner, row.group), 0);
        ASSERT_EQ(::chmod(tree.path("team.txt").c_str(), row.mode), 0);
        const platform::FileHandle handle = writeReplacement("D:\\TEAM.TXT", "new bytes");
        std::vector<std::string> beside;
        for (const std::string& name : tree.names())
            if (name != "team.txt")
                beside.push_back(name);
        ASSERT_EQ(beside.size(), 1u);
        EXPECT_EQ(modeOf(tree.path(beside.front())), row.besideWhileWritten);
        ASSERT_EQ(codeOf(dos._lclose(handle)), 0);
        EXPECT_EQ(tree.read("team.txt"), "new bytes");
        struct stat saved {};
        ASSERT_EQ(::stat(tree.path("team.txt").c_str(), &saved), 0);
        EXPECT_EQ(saved.st_mode & 07777, row.mode);
        EXPECT_EQ(saved.st_uid, row.owner);
        EXPECT_EQ(saved.st_gid, row.group);
        EXPECT_EQ(tree.names(), std::vector<std::string>{"team.txt"});
    }
    ::umask(mask);
}
