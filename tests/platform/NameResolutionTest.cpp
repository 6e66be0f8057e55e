/*
 * Sends DOS paths through the file services over temporary host trees and checks which host entry
 * they reach. Most fixture files hold their own host path as content, so a read returns the entry
 * it landed on, and failures appear as "error N" or a bare code. Tables of rows drive the tests;
 * some share one service object and its current directory, so the order of steps counts, while
 * others build a fresh tree for a row. The situations go from case twins and mixed case through
 * trailing backslashes to a folder that cannot be listed and one changed behind the services'
 * back.
 */
#include "DosFixture.h"

#include "platform/CodePage932.h"
#include "platform/private/DosNames.h"
#include "support/EnterableFolder.h"
#include "support/PlayedMedium.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::CodePage932;
using platform::DosNames;

namespace {

// A DOS name as the directory list shows it.
std::string lowered(std::string_view name) {
    return CodePage932::toLower(name);
}

// Case twins side by side, at the root and three deep, and a folder beside a file whose name
// differs only in case. Each file holds the host path it stands at, so a read shows where it
// led.
class CaseTwins : public DosFixture {
protected:
    CaseTwins() {
        // The host file system has to tell case apart, or DIR and dir would be one folder. a.txt
        // is made before A.TXT but DIR before dir, and the upper-case twin is expected to hold the
        // DOS name in both pairs, so the order of creation must not decide it.
        for (const char* file :
             {"DIR/in/f.txt", "dir/in/f.txt", "a.txt", "A.TXT", "BUILD/x.txt", "build",
              "A/B/C/f.txt", "A/B/c/f.txt", "A/b/C/f.txt", "a/b/c/f.txt", "Documents/n.txt"})
            tree.addFile(file, file);
    }
};

// One read by path. The rows serve both the twins here and the unlisted folder further down, each
// with its own read helper.
struct PathCase {
    const char* name;
    std::string path;
    std::string seen; // the file's content, or "error N"
};

TEST_F(CaseTwins, EveryShownNameLeadsToItsOwnEntry) {
    // The alias is computed from the host name alone, without its folder, so the expected paths
    // can be built here without asking the services under test.
    const std::string dirAlias = DosNames::alias(platform::HostPath("dir"));
    const std::string fileAlias = DosNames::alias(platform::HostPath("a.txt"));
    const std::string buildAlias = DosNames::alias(platform::HostPath("build"));
    const std::vector<PathCase> cases = {
        {"folder twin by its DOS name", "D:\\DIR\\in\\f.txt", "DIR/in/f.txt"},
        {"folder twin by its name as the directory list shows it", "d:\\dir\\in\\f.txt",
         "DIR/in/f.txt"},
        {"the other folder twin by its alias", "D:\\" + dirAlias + "\\in\\f.txt", "dir/in/f.txt"},
        {"its alias as the directory list shows it", "d:\\" + lowered(dirAlias) + "\\in\\f.txt",
         "dir/in/f.txt"},
        {"file twin by its DOS name", "D:\\A.TXT", "A.TXT"},
        {"file twin by the other twin's host spelling", "D:\\a.txt", "A.TXT"},
        {"the other file twin by its alias", "D:\\" + fileAlias, "a.txt"},
        {"a name shared by a folder and a file leads to the folder", "D:\\build\\x.txt",
         "BUILD/x.txt"},
        {"the file beside the folder by its alias", "D:\\" + buildAlias, "build"},
        {"a folder is not read as a file", "D:\\build", "error 5"},
        {"twins three deep by the DOS names", "d:\\a\\b\\c\\f.txt", "A/B/C/f.txt"},
        {"three deep, the twin at the first level",
         "D:\\" + DosNames::alias(platform::HostPath("a")) + "\\b\\c\\f.txt", "a/b/c/f.txt"},
        {"three deep, the twin at the second level",
         "D:\\A\\" + DosNames::alias(platform::HostPath("b")) + "\\c\\f.txt", "A/b/C/f.txt"},
        {"three deep, the twin at the third level",
         "d:\\a\\b\\" + lowered(DosNames::alias(platform::HostPath("c"))) + "\\f.txt",
         "A/B/c/f.txt"},
        {"a full host spelling naming one entry", "D:\\Documents\\n.txt", "Documents/n.txt"},
        {"a full host spelling in another case naming one entry", "D:\\DOCUMENTS\\N.TXT",
         "Documents/n.txt"},
        {"relative to a current directory entered by its shown name", "in\\f.txt", "DIR/in/f.txt"},
        {"up from DIR\\in lands in DIR", "..\\..\\DIR\\in\\f.txt", "DIR/in/f.txt"},
    };
    // Has to come before the rows, because the last two are relative to D:\DIR. From there the
    // first .. reaches the root and the second has nothing above it, so the path must stay at the
    // root for DIR\in\f.txt to give DIR/in/f.txt.
    ASSERT_EQ(codeOf(dos.setCurrentDirectory("d:\\dir")), 0);
    for (const auto& row : cases)
        EXPECT_EQ(readThrough(row.path), row.seen) << row.name;
}

// The expectations describe the state after the last step only; the steps before it merely have to
// succeed.
struct DirectoryCase {
    const char* name;
    std::vector<std::string> steps; // directories entered one after the other
    std::string shown;              // the current directory then
    std::string host;               // the host folder it is
    std::string listed;             // the first name of its listing
};

// All rows use the same services and nothing is reset between them. Each row therefore starts with
// an absolute path, so that its result does not hang on where the row before it ended.
TEST_F(CaseTwins, EnteringUpAndDownStaysOnTheShownFolders) {
    const std::string dirAlias = DosNames::alias(platform::HostPath("dir"));
    const std::vector<DirectoryCase> cases = {
        {"open the shown folder twin", {"d:\\dir"}, "D:\\DIR", "DIR", "in"},
        {"go deeper in it", {"d:\\dir", "d:\\dir\\in"}, "D:\\DIR\\in", "DIR/in", "f.txt"},
        {"go up from DIR\\in", {"d:\\dir\\in", "d:\\dir"}, "D:\\DIR", "DIR", "in"},
        {"go up by ..", {"d:\\dir\\in", ".."}, "D:\\DIR", "DIR", "in"},
        {"the other twin by its alias",
         {"d:\\" + lowered(dirAlias) + "\\in"},
         "D:\\" + dirAlias + "\\in",
         "dir/in",
         "f.txt"},
        {"a folder beside a file of its name", {"d:\\build"}, "D:\\BUILD", "BUILD", "x.txt"},
        {"three deep", {"d:\\a", "d:\\a\\b", "d:\\a\\b\\c"}, "D:\\A\\B\\C", "A/B/C", "f.txt"},
    };
    for (const auto& row : cases) {
        // A failed step ends the test, since the checks below would otherwise look at the
        // directory of an earlier step or row.
        for (const auto& step : row.steps)
            ASSERT_EQ(codeOf(dos.setCurrentDirectory(step)), 0) << row.name << ": " << step;
        // The directory is shown in the entries' own spelling and not as typed: d:\dir\in becomes
        // D:\DIR\in, and d:\build becomes D:\BUILD.
        EXPECT_EQ(*dos.currentDirectory(), row.shown) << row.name;
        char buffer[PATH_MAX];
        // Asks the system itself, because entering a DOS directory must also move the working
        // directory of the process. getcwd gives a path with symbolic links resolved, so the
        // tree's path must contain none for the texts to match.
        ASSERT_TRUE(::getcwd(buffer, sizeof buffer));
        EXPECT_EQ(std::string(buffer), tree.path(row.host)) << row.name;
        // An empty listing becomes "", which no row expects, so it fails with the row's name
        // instead of calling front() on an empty vector.
        auto names = dosNames(row.shown);
        EXPECT_EQ(names.empty() ? "" : names.front(), row.listed) << row.name;
        // Closes the circle from the current directory to a full DOS path and back to the host. In
        // D:\DIR\in the expansion ends in IN, which has to find the host folder in again.
        EXPECT_EQ(dos.hostPath(dos.expandPath("."))->bytes(), tree.path(row.host))
            << row.name << ": the expanded path, in upper case, is the same folder";
    }
}

// Each row acts on a tree of its own, so rows may change and delete files freely. A row looks at
// one file afterwards, which is why the same create stands twice: once to look at A.TXT and once
// at a.txt.
TEST_F(CaseTwins, WritesRenamesAndDeletesReachTheShownEntry) {
    const std::string fileAlias = DosNames::alias(platform::HostPath("a.txt"));
    // Builds the action for a row. The inner function keeps its own copy of the path, since it
    // runs long after this call has returned. It gives the code of the failed create or of the
    // close; a failed write shows only in the file's content.
    auto create = [](std::string path) {
        return [path](platform::DosFileSystem& services) {
            auto handle = services.create(path);
            if (!handle)
                return codeOf(handle);
            (void)services._hwrite(*handle, "new", 3);
            return codeOf(services._lclose(*handle));
        };
    };
    struct WriteCase {
        const char* name;
        std::function<int(platform::DosFileSystem&)> act;
        int code;
        std::vector<std::string> names; // the root's host names afterwards
        std::string file;               // a host file looked at afterwards
        std::string holds;
    };
    // Names in the root only, upper case before lower case as bytes sort. That is why creating
    // DIR\in\g.txt still expects this list.
    const std::vector<std::string> before = {"A.TXT", "DIR", "a.txt", "dir", "docs.txt"};
    // The content tells which twin was touched: after D:\a.txt is renamed, moved.txt holds "A.TXT"
    // and the host file a.txt is still there. Renaming docs.txt to D:\a.txt gives 5, because that
    // DOS name already belongs to A.TXT.
    const std::vector<WriteCase> cases = {
        {"create by a twin's host spelling cuts the file of that DOS name", create("D:\\a.txt"), 0,
         before, "A.TXT", "new"},
        {"and leaves the other twin as it was", create("D:\\a.txt"), 0, before, "a.txt", "a.txt"},
        {"create by the alias writes the other twin", create("D:\\" + fileAlias), 0, before,
         "a.txt", "new"},
        {"create in a twin folder by its shown name", create("d:\\dir\\in\\g.txt"), 0, before,
         "DIR/in/g.txt", "new"},
        {"a rename by a twin's host spelling renames the file of that DOS name",
         [](platform::DosFileSystem& s) { return codeOf(s.rename("D:\\a.txt", "D:\\moved.txt")); },
         0,
         {"DIR", "a.txt", "dir", "docs.txt", "moved.txt"},
         "moved.txt",
         "A.TXT"},
        {"a rename onto a twin's host spelling is refused",
         [](platform::DosFileSystem& s) { return codeOf(s.rename("D:\\docs.txt", "D:\\a.txt")); },
         5, before, "docs.txt", "docs.txt"},
        {"a delete by the alias removes the other twin only",
         [&](platform::DosFileSystem& s) { return codeOf(s.deleteFile("D:\\" + fileAlias)); },
         0,
         {"A.TXT", "DIR", "dir", "docs.txt"},
         "A.TXT",
         "A.TXT"},
    };
    for (const auto& row : cases) {
        TemporaryTree own;
        for (const char* file : {"a.txt", "A.TXT", "DIR/in/f.txt", "dir/in/f.txt", "docs.txt"})
            own.addFile(file, file);
        // Works on the row's own tree, not on the fixture's. Declared after the tree, the services
        // are destroyed before it.
        platform::DosFileSystem services{drivesFor(own), platform::HostPath(own.root())};
        EXPECT_EQ(row.act(services), row.code) << row.name;
        EXPECT_EQ(own.names(), row.names) << row.name;
        // A file that is gone is reported as "missing", which no row expects, so a wrong delete or
        // rename fails here by name.
        EXPECT_EQ(own.exists(row.file) ? own.read(row.file) : "missing", row.holds) << row.name;
    }
}

// Checks the translation to a host path alone, with nothing opened, so a wrong twin shows in the
// path itself.
TEST_F(CaseTwins, HostPathsForLaunchesFollowTheDosNames) {
    EXPECT_EQ(dos.hostPath("d:\\dir")->bytes(), tree.path("DIR"));
    EXPECT_EQ(dos.hostPath("d:\\dir\\in")->bytes(), tree.path("DIR/in"));
    EXPECT_EQ(dos.hostPath("d:\\" + lowered(DosNames::alias(platform::HostPath("dir"))))->bytes(),
              tree.path("dir"));
    // The typed spelling matches the host file build exactly, yet the folder BUILD must win. In
    // the next line a.txt likewise has to give A.TXT: the DOS name goes before an exact host
    // match.
    EXPECT_EQ(dos.hostPath("d:\\build")->bytes(), tree.path("BUILD"));
    EXPECT_EQ(dos.hostPath("D:\\a.txt")->bytes(), tree.path("A.TXT"));
}

// Folders and files whose host names mix cases, found by the spellings the program hands over
// (the To field expands a destination to upper case), on a disk that tells case apart and on a
// medium that finds a name in any case. There the typed spelling would be a second view of the
// same file, which a FUSE driver keeps apart from the first; every path built for an existing
// entry must carry the entry's own spelling as its folder lists it.
class MixedCase : public DosFixture {
protected:
    MixedCase() {
        // v7NicETj and b.Bin fit the 8.3 form but mix cases, while the other folder's name is too
        // long for it, so both kinds of name are looked up. None has a twin, so any spelling can
        // mean one entry only.
        for (const char* file : {"v7NicETj/b.Bin", "Documents and Settings/Notes.txt"})
            tree.addFile(file, file);
    }
};

// Runs the same rows on both media and compares the built host path as well as what a read gives.
TEST_F(MixedCase, PathsForExistingEntriesCarryTheirOwnSpelling) {
    struct Row {
        const char* name;
        std::string path;
        std::string host; // relative to the tree
        std::string seen; // what a read gives, or "error N"
    };
    // In the last row V7NICETJ exists and takes its own spelling, v7NicETj, while NEW.TXT has no
    // entry to take one from and stays as typed. The read then gives 2, file not found, and not 3,
    // because the folder was found.
    const std::vector<Row> rows = {
        {"an 8.3 folder and file in upper case, as expanded", "D:\\V7NICETJ\\B.BIN",
         "v7NicETj/b.Bin", "v7NicETj/b.Bin"},
        {"an 8.3 folder and file as spelt", "D:\\v7NicETj\\b.Bin", "v7NicETj/b.Bin",
         "v7NicETj/b.Bin"},
        {"a long folder name and an 8.3 file in upper case",
         "D:\\DOCUMENTS AND SETTINGS\\NOTES.TXT", "Documents and Settings/Notes.txt",
         "Documents and Settings/Notes.txt"},
        {"a new name in an upper-case folder keeps its own spelling", "D:\\V7NICETJ\\NEW.TXT",
         "v7NicETj/NEW.TXT", "error 2"},
    };
    const struct {
        const char* name;
        PlayedMedium::Refusals medium;
    } media[] = {
        {"a disk that tells case apart", {}},
        {"a medium that finds names in any case", {.ignoresCase = true}},
    };
    for (const auto& medium : media) {
        SCOPED_TRACE(medium.name);
        // Nothing below uses this object by name: it works by being alive, so it has to stand
        // before the rows and end with the pass of the loop.
        const PlayedMedium played(medium.medium);
        for (const auto& row : rows) {
            auto host = dos.hostPath(row.path);
            // The comparison that matters on the medium ignoring case: there a read succeeds with
            // the typed spelling too, and only the path's text shows whether the entry's own
            // spelling was taken. A failed translation is compared as its error code.
            EXPECT_EQ(host ? host->bytes() : "error " + std::to_string(codeOf(host)),
                      tree.path(row.host))
                << row.name;
            EXPECT_EQ(readThrough(row.path), row.seen) << row.name;
        }
    }
}

class TrailingBackslash : public DosFixture {};

// A trailing backslash makes F.TXT a folder on the way, so the expected code is 3, path not found,
// and not 2, file not found, although a file of that name exists.
TEST_F(TrailingBackslash, AFileNameEndingInABackslashNamesNoFile) {
    tree.addFile("F.TXT", "kept");
    tree.addFolder("DIR");
    // Writes bytes that differ from "kept", so that a create which wrongly got through would show
    // in the content check after the row.
    auto createWith = [&](std::string_view path) {
        auto handle = dos.create(path);
        if (!handle)
            return codeOf(handle);
        (void)dos._hwrite(*handle, "new", 3);
        return codeOf(dos._lclose(*handle));
    };
    struct Case {
        const char* name;
        std::function<int()> act;
        int code;
    };
    const std::vector<Case> cases = {
        {"read F.TXT\\",
         [&] { return codeOf(dos.openForReading("D:\\F.TXT\\", platform::ShareMode::DenyNone)); },
         3},
        {"create F.TXT\\", [&] { return createWith("D:\\F.TXT\\"); }, 3},
        {"create F.TXT\\ relative", [&] { return createWith("F.TXT\\"); }, 3},
        {"replace F.TXT\\", [&] { return codeOf(dos.replaceContents("D:\\F.TXT\\", "new")); }, 3},
        {"create F.TXT\\.", [&] { return createWith("D:\\F.TXT\\."); }, 3},
        {"attributes of F.TXT\\", [&] { return codeOf(dos.attributes("D:\\F.TXT\\")); }, 3},
        {"delete F.TXT\\", [&] { return codeOf(dos.deleteFile("D:\\F.TXT\\")); }, 3},
        {"rename F.TXT\\", [&] { return codeOf(dos.rename("D:\\F.TXT\\", "D:\\G.TXT")); }, 3},
        {"a folder with a backslash is still the folder",
         [&] { return codeOf(dos.attributes("D:\\DIR\\")); }, 0},
        {"and may be entered", [&] { return codeOf(dos.setCurrentDirectory("D:\\DIR\\")); }, 0},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(row.act(), row.code) << row.name;
        EXPECT_EQ(tree.read("F.TXT"), "kept") << row.name;
    }
    // Catches what the content check cannot: a G.TXT left by the rename, or another stray entry in
    // the root.
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"DIR", "F.TXT"}));
}

// A folder "P" that may be entered but not listed, holding the start directory "child".
class EnterableOnly : public DosFixture {
protected:
    void SetUp() override {
        // An empty text means that the test can run here; otherwise the text is the reason shown.
        // The skip leaves SetUp at once, so guard and services stay null, and the test body is not
        // run.
        if (*EnterableFolder::whyMeaningless())
            GTEST_SKIP() << EnterableFolder::whyMeaningless();
        for (const char* file :
             {"P/child/f.txt", "P/child/sub/s.txt", "P/other/o.txt", "P/Long Folder/l.txt"})
            tree.addFile(file, file);
        // The files are made first and the services start last, so they meet P already closed to
        // listing and cannot have read its names earlier.
        guard = std::make_unique<EnterableFolder>(tree.path("P"));
        services = std::make_unique<platform::DosFileSystem>(
            drivesFor(tree), platform::HostPath(tree.path("P/child")));
    }

    // Reads through this fixture's own services, which start in P/child. At most 256 bytes come
    // back, ample for the short paths stored in the files, and a failed read gives an empty text,
    // which no row expects.
    std::string read(std::string_view path) {
        auto handle = services->openForReading(path, platform::ShareMode::DenyNone);
        if (!handle)
            return "error " + std::to_string(codeOf(handle));
        std::string bytes(256, '\0');
        auto count = services->_hread(*handle, bytes.data(), 256);
        (void)services->_lclose(*handle);
        bytes.resize(count ? static_cast<std::size_t>(*count) : 0);
        return bytes;
    }

    // Members are destroyed in reverse order: the services go first, then the guard, and only then
    // the tree in the base class, so the guard never outlives the folder it holds.
    std::unique_ptr<EnterableFolder> guard;
    std::unique_ptr<platform::DosFileSystem> services;
};

TEST_F(EnterableOnly, NamesInAnUnlistedFolderAreFoundByTheirSpellingOrTheWayIn) {
    ASSERT_EQ(*services->currentDirectory(), "D:\\P\\child");
    auto listing = services->listDirectory("D:\\P\\child", "*.*");
    ASSERT_TRUE(listing) << "the start directory itself can be listed";
    ASSERT_EQ(listing->size(), 2u);
    EXPECT_EQ((*listing)[0].name, "f.txt");
    // Entering P works, but listing it is refused with 5, access denied. The lookups below have to
    // manage without that listing.
    EXPECT_EQ(codeOf(services->listDirectory("D:\\P", "*.*")), 5);

    // An exact spelling can be tried on the host directly, so other is found and OTHER is not.
    // CHILD is found because child is known from the start directory's path, and F.TXT because
    // child itself can be listed.
    const std::vector<PathCase> cases = {
        {"the file list's full path", "D:\\P\\child\\f.txt", "P/child/f.txt"},
        {"relative to the current directory", "f.txt", "P/child/f.txt"},
        {"an expanded path in upper case, by the way in", "D:\\P\\CHILD\\F.TXT", "P/child/f.txt"},
        {"the directory list's lowered path", "d:\\p\\child\\sub\\s.txt", "P/child/sub/s.txt"},
        {"a neighbour by its exact spelling", "D:\\P\\other\\o.txt", "P/other/o.txt"},
        {"a long-named neighbour by its exact spelling", "D:\\P\\Long Folder\\l.txt",
         "P/Long Folder/l.txt"},
        {"a neighbour in another case cannot be found without a listing", "D:\\P\\OTHER\\o.txt",
         "error 3"},
        {"a missing name", "D:\\P\\none\\x.txt", "error 3"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(read(row.path), row.seen) << row.name;

    // Entered by its spelling, a long name shows its first alias, which then leads back.
    const std::string longAlias = DosNames::alias(platform::HostPath("Long Folder"));
    // Comes before the reads by alias, since P gives no listing in which the alias could be
    // matched to Long Folder.
    ASSERT_EQ(codeOf(services->setCurrentDirectory("D:\\P\\Long Folder")), 0);
    EXPECT_EQ(*services->currentDirectory(), "D:\\P\\" + longAlias);
    EXPECT_EQ(read("D:\\P\\" + longAlias + "\\l.txt"), "P/Long Folder/l.txt");
    // The expansion puts the current directory, alias included, in front of l.txt, so the full
    // path must lead back through the same unlisted folder.
    EXPECT_EQ(read(services->expandPath("l.txt")), "P/Long Folder/l.txt");
}

// The steps build on each other: the walk ends in child, and the rename takes away the f.txt that
// the fixture made there.
TEST_F(EnterableOnly, WalksWritesAndLaunchPathsWorkBelowIt) {
    ASSERT_EQ(codeOf(services->setCurrentDirectory("d:\\p\\child\\sub")), 0);
    EXPECT_EQ(*services->currentDirectory(), "D:\\P\\child\\sub");
    ASSERT_EQ(codeOf(services->setCurrentDirectory("d:\\p\\child")), 0) << "up again";
    EXPECT_EQ(*services->currentDirectory(), "D:\\P\\child");
    ASSERT_EQ(codeOf(services->setCurrentDirectory("sub")), 0);
    ASSERT_EQ(codeOf(services->setCurrentDirectory("..")), 0);
    EXPECT_EQ(*services->currentDirectory(), "D:\\P\\child");

    // CHILD resolves to the existing child, while NEW.TXT is a new name and keeps its typed
    // spelling, hence P/child/NEW.TXT on the host.
    EXPECT_EQ(codeOf(services->replaceContents("D:\\P\\CHILD\\NEW.TXT", "saved")), 0);
    EXPECT_EQ(tree.read("P/child/NEW.TXT"), "saved");
    // Both folders of the target take their own spelling and only the last name is taken as typed,
    // giving P/child/sub/F.TXT. Its content is still the old path, which proves that the file was
    // moved.
    EXPECT_EQ(codeOf(services->rename("D:\\P\\child\\f.txt", "D:\\P\\CHILD\\SUB\\F.TXT")), 0);
    EXPECT_EQ(tree.read("P/child/sub/F.TXT"), "P/child/f.txt");
    EXPECT_EQ(services->hostPath("d:\\p\\child")->bytes(), tree.path("P/child"));
    EXPECT_EQ(codeOf(services->attributes("D:\\P\\CHILD\\SUB")), 0);
}

// The start directory in a folder that has stood unchanged for an hour: the walk there read that
// folder once. What a change of the folder does to the names in it holds for every path through
// it from then on, as its listing shows.
struct SettledFolder {
    // The file comes first: making docs changes the root's time of last change and would undo the
    // setting back.
    SettledFolder() {
        tree.addFile("docs/in.txt", "B");
        setModifiedBack();
    }

    // The folder's time of last change, an hour back, as a folder no one has touched of late,
    // to a fraction of a second, as a medium that keeps fractions stamps it.
    void setModifiedBack() {
        // The first entry is the access time, left alone by UTIME_OMIT; the second is the time of
        // last change. Two calls within the same second set the very same stamp, so that time
        // alone then cannot reveal what happened between them.
        timespec times[2]{{0, UTIME_OMIT}, {::time(nullptr) - 3600, 250'000'000}};
        EXPECT_EQ(::utimensat(AT_FDCWD, tree.root().c_str(), times, 0), 0);
    }

    TemporaryTree tree;
};

TEST(SettledFolderAbove, PathsThroughItFollowItsNamesAsTheyAreNow) {
    // A case twin in upper case sorts first and takes the DOS name docs from the start directory,
    // which gets an alias: a folder twin holds a file of the same name, a file twin none.
    const auto addFolderTwin = [](SettledFolder& folder) {
        // Holds "A" where docs/in.txt holds "B", so a single byte tells which of the two folders a
        // path went through.
        folder.tree.addFile("DOCS/in.txt", "A");
    };
    const struct {
        const char* name;
        std::function<void(SettledFolder&)> change;
        // Entries in the root's listing: docs alone, or docs and its twin.
        std::size_t shown;
        std::string readThroughDocs; // D:\docs\IN.TXT
    } rows[] = {
        {"unchanged", [](SettledFolder&) {}, 1, "B"},
        {"a folder twin", addFolderTwin, 2, "A"},
        {"a folder twin, the folder's time then put back",
         [&](SettledFolder& folder) {
             // The order matters: adding the twin stamps the root with the present time, and only
             // then can the old time be put back over it.
             addFolderTwin(folder);
             folder.setModifiedBack();
         },
         2, "A"},
        {"a file twin, the folder's time then put back",
         [](SettledFolder& folder) {
             // DOCS is a file here and takes the DOS name docs, so no path can go through it and
             // the open has to fail, even though docs/in.txt is still there.
             folder.tree.addFile("DOCS", "file");
             folder.setModifiedBack();
         },
         2, "(not opened)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SettledFolder folder;
        // Starting in docs makes the services walk through the root before the change. Without
        // that there would be no earlier reading of the folder to go stale.
        platform::DosFileSystem dos{twoDrives(folder.tree.root()),
                                    platform::HostPath(folder.tree.path("docs"))};
        ASSERT_EQ(dos.currentDirectory(0).value_or("(none)"), "D:\\docs");
        // Changes the host tree directly and not through the services, which must notice it by
        // themselves.
        row.change(folder);

        std::vector<std::string> shown;
        if (auto listing = dos.listDirectory("D:\\", "*.*"))
            for (const auto& entry : *listing)
                shown.push_back(entry.name);
        // A failed listing leaves the vector empty, and no row expects 0, so it fails here.
        EXPECT_EQ(shown.size(), row.shown);
        // Stays as it is when the open fails, which is the expected result for the file twin.
        std::string bytes = "(not opened)";
        if (auto handle = dos.openForReading("D:\\docs\\IN.TXT", platform::ShareMode::DenyNone)) {
            bytes.assign(16, '\0');
            auto count = dos._hread(*handle, bytes.data(), static_cast<std::int32_t>(bytes.size()));
            (void)dos._lclose(*handle);
            // Stands after the close, so a failed read ends the test without leaving the handle
            // open.
            ASSERT_TRUE(count);
            bytes.resize(static_cast<std::size_t>(*count));
        }
        EXPECT_EQ(bytes, row.readThroughDocs);
    }
}

} // namespace
