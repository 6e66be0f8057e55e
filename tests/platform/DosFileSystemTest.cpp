/*
 * Runs the DOS-style file services against a temporary host tree seen as drive D: and checks what
 * they return and what they leave on the host. Tests mostly walk a table: a row prepares or names
 * a file, a service is called with a DOS path, and its result becomes a number through codeOf, 0
 * for success. The tree is then read back directly, so a refusal that still changed something
 * shows. Rows that could disturb one another get their own tree and their own services object.
 * Cases that lower process limits or change the user run in a forked child and report through its
 * exit status or a pipe.
 */
#include "DosFixture.h"

#include "platform/CodePage932.h"
#include "platform/FileAttributes.h"
#include "platform/private/DosNames.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace A = platform::FileAttributes;
using platform::DosNames;
using platform::ShareMode;

namespace {

// One query and its expected answer. The word is compared when the query succeeds, so rows with an
// error code carry 0 there merely to fill the field.
struct AttributeCase {
    const char* name;
    std::string path;
    int code;           // 0 when the query succeeds
    std::uint16_t word; // the attribute word then
};

class Attributes : public DosFixture {};

// Root passes the host's permission checks, so asking whether the file can be written would miss
// the read-only bit when the tests run as root. The bit has to follow from the file's mode, and
// the same answer is expected for every user.
TEST_F(Attributes, FollowTheHostAndHoldForRoot) {
    tree.addFile("plain.txt", "x");
    tree.addFile("locked.txt", "x");
    tree.setReadOnly("locked.txt");
    tree.addFile(".hidden", "x");
    tree.addFolder("folder");
    tree.addFifo("pipe");
    tree.addLink("dangling", "nowhere");
    tree.addLink("tofolder", "folder");
    tree.addLink("tolocked", "locked.txt");

    // Words are compared whole, so an extra bit fails a row as surely as a lacking one. The error
    // codes tell how far the path led: "D:\missing.txt" gives 2 because the last part is not
    // there, "D:\missing\plain.txt" gives 3 because a folder on the way is not, and the unknown
    // drive Q: gives 15. An empty path counts as a file not found.
    const std::vector<AttributeCase> cases = {
        {"regular file", "D:\\plain.txt", 0, A::Archive},
        {"read-only file, even as root", "D:\\locked.txt", 0, A::Archive | A::ReadOnly},
        {"hidden by its dot", "D:\\.hidden", 0, A::Archive | A::Hidden},
        {"directory", "D:\\folder", 0, A::Directory},
        {"root of the drive", "D:\\", 0, A::Directory},
        {"FIFO is system", "D:\\pipe", 0, A::System},
        {"dangling link is system", "D:\\dangling", 0, A::System},
        {"link to a directory followed", "D:\\tofolder", 0, A::Directory},
        {"link to a read-only file followed", "D:\\tolocked", 0, A::Archive | A::ReadOnly},
        {"missing file", "D:\\missing.txt", 2, 0},
        {"missing folder", "D:\\missing\\plain.txt", 3, 0},
        {"no such drive", "Q:\\plain.txt", 15, 0},
        {"empty path", "", 2, 0},
    };
    for (const auto& row : cases) {
        auto word = dos.attributes(row.path);
        EXPECT_EQ(codeOf(word), row.code) << row.name;
        // An error result holds no word, and reading one from it would be undefined, so the
        // comparison waits for success.
        if (word) {
            EXPECT_EQ(*word, row.word) << row.name;
        }
    }
}

// The browser's listing tells each kind of entry as the complete one does, the folder's entry
// types or a look at links answering, and leaves only the read-only bit clear.
TEST_F(Attributes, KindsListingGivesEveryBitButReadOnly) {
    tree.addFile("plain.txt", "x");
    tree.addFile("locked.txt", "x");
    tree.setReadOnly("locked.txt");
    tree.addFile(".hidden", "x");
    tree.addFolder("folder");
    tree.addFolder(".secret");
    tree.addFifo("pipe");
    tree.addLink("dangling", "nowhere");
    tree.addLink("tofolder", "folder");
    tree.addLink("tolocked", "locked.txt");
    // Carries both expected words for one entry. They differ just in the two rows where the file,
    // or the file a link leads to, is read-only.
    struct KindCase {
        const char* name;
        std::string dosName;
        std::uint16_t kinds;    // the word of the browser's listing
        std::uint16_t complete; // the word of the complete listing
    };
    // Entries are looked up by the name the listing gives. ".hidden" and ".secret" are listed
    // under an alias, so their rows compute it instead of spelling it out. The number of rows must
    // equal the number of entries made above, as the size of the listing is checked against it.
    const std::vector<KindCase> cases = {
        {"regular file", "plain.txt", A::Archive, A::Archive},
        {"read-only file", "locked.txt", A::Archive, A::Archive | A::ReadOnly},
        {"hidden file", DosNames::alias(platform::HostPath(".hidden")), A::Archive | A::Hidden,
         A::Archive | A::Hidden},
        {"directory", "folder", A::Directory, A::Directory},
        {"hidden directory", DosNames::alias(platform::HostPath(".secret")),
         A::Directory | A::Hidden, A::Directory | A::Hidden},
        {"FIFO", "pipe", A::System, A::System},
        {"dangling link", "dangling", A::System, A::System},
        {"link to a directory", "tofolder", A::Directory, A::Directory},
        {"link to a read-only file", "tolocked", A::Archive, A::Archive | A::ReadOnly},
    };
    // Indexes a listing by DOS name so that rows can be checked in their own order. Two entries of
    // one name would fall together here, which is why the size check below uses the listing itself
    // and not the map.
    const auto words = [](const std::vector<platform::DirectoryEntry>& listing) {
        std::map<std::string, std::uint16_t> byName;
        for (const auto& entry : listing)
            byName[entry.name] = entry.attributes;
        return byName;
    };
    const auto kinds = dos.listEntryKinds("D:\\", "*.*");
    const auto complete = dos.listDirectory("D:\\", "*.*");
    ASSERT_TRUE(kinds);
    ASSERT_TRUE(complete);
    const auto kindWords = words(*kinds), completeWords = words(*complete);
    // Catches an entry that no row expects; the loop below looks up just the names in the table.
    EXPECT_EQ(kinds->size(), cases.size());
    for (const auto& row : cases) {
        // Stops before at(), which throws for a key that is not in the map.
        ASSERT_TRUE(kindWords.contains(row.dosName)) << row.name;
        EXPECT_EQ(kindWords.at(row.dosName), row.kinds) << row.name;
        EXPECT_EQ(completeWords.at(row.dosName), row.complete) << row.name;
    }
    // The maps have lost the order of the listings, so the names are collected again from the
    // vectors to compare the sequence.
    std::vector<std::string> kindNames, completeNames;
    for (const auto& entry : *kinds)
        kindNames.push_back(entry.name);
    for (const auto& entry : *complete)
        completeNames.push_back(entry.name);
    EXPECT_EQ(kindNames, completeNames) << "the same names in the same order";
    EXPECT_EQ(codeOf(dos.listEntryKinds("D:\\missing", "*.*")), 3);
}

// Patterns are matched against DOS names without regard to case, and each result must come in
// listing order.
TEST_F(Attributes, ListingGivesNamesAndAttributesByPattern) {
    tree.addFile("a.txt");
    tree.addFile("B.TXT");
    tree.addFile("readme");
    tree.addFile("x.c");
    tree.addFolder("sub");
    tree.addLink("gone", "nowhere");
    struct PatternCase {
        const char* name;
        std::string pattern;
        std::vector<std::string> names;
    };
    // "*.*" also takes names that have no dot, such as "readme", while "*." takes just those.
    // "?.C" finds "x.c" and passes over "a.txt", whose extension differs.
    const std::vector<PatternCase> cases = {
        {"every name", "*.*", {"a.txt", "B.TXT", "gone", "readme", "sub", "x.c"}},
        {"extension with case ignored", "*.TxT", {"a.txt", "B.TXT"}},
        {"one character", "?.C", {"x.c"}},
        {"no extension", "*.", {"gone", "readme", "sub"}},
        {"prefix", "RE*", {"readme"}},
        {"nothing", "*.zip", {}},
    };
    for (const auto& row : cases) {
        auto listing = dos.listDirectory("D:\\", row.pattern);
        ASSERT_TRUE(listing) << row.name;
        std::vector<std::string> names;
        for (const auto& entry : *listing)
            names.push_back(entry.name);
        EXPECT_EQ(names, row.names) << row.name;
    }
    // The indexes rest on the sorted order of the first row: 0 is "a.txt", 2 is "gone", the
    // dangling link, and 4 is "sub". Adding a file to the tree above shifts them.
    auto listing = *dos.listDirectory("D:\\", "*.*");
    EXPECT_EQ(listing[0].attributes, A::Archive);
    EXPECT_EQ(listing[2].attributes, A::System);
    EXPECT_EQ(listing[4].attributes, A::Directory);
    EXPECT_EQ(codeOf(dos.listDirectory("D:\\missing", "*.*")), 3);
    // A path that names a file where a folder is wanted gets the same code 3 as a folder that does
    // not exist.
    EXPECT_EQ(codeOf(dos.listDirectory("D:\\a.txt", "*.*")), 3);
}

// The lists show a listing in the order the case-ignoring comparison gives: letters folded to
// lower case, so "^" and "_" come before every letter, and the rest byte for byte.
TEST_F(Attributes, ListingIsInTheOrderOfTheCaseIgnoringComparison) {
    // The names are chosen so that folding to upper case would give another order. "^" is 0x5E and
    // "_" is 0x5F, below "a" at 0x61 but above "A" at 0x41, so with upper case "aab.txt" would
    // come first instead of third.
    for (const char* name : {"ABB.TXT", "a^b.txt", "A_B.TXT", "aab.txt", "Ab.txt"})
        tree.addFile(name);
    // "Ab.txt" precedes "ABB.TXT" because the third bytes decide: "." is 0x2E and "b" is 0x62.
    const std::vector<std::string> expected = {"a^b.txt", "A_B.TXT", "aab.txt", "Ab.txt",
                                               "ABB.TXT"};
    EXPECT_EQ(dosNames(), expected);
    const auto names = dosNames();
    // Ties the listing to the comparison function itself, so the two cannot drift apart while the
    // fixed table above still passes.
    EXPECT_TRUE(std::ranges::is_sorted(names, [](const std::string& a, const std::string& b) {
        return platform::CodePage932::compareIgnoringCase(a, b) < 0;
    }));
}

// Whole names are compared, not their first bytes: names that part only after their eighth byte,
// a name before its own extensions, and double-byte names after every single-byte one.
TEST_F(Attributes, ListingOrdersNamesByEveryByte) {
    // Made in mixed order and mixed case, so that neither the order of creation nor a
    // case-sensitive sort can give the expected list by chance.
    for (const char* name :
         {"ABCDEFGH.TXZ", "abcdefgi", "日本.TXT", "ABCDEFGH", "abcdefgh.txa", "ABCDEFGH.T", "ab"})
        tree.addFile(name);
    // "abcdefgh.txa" and "ABCDEFGH.TXZ" part at their twelfth byte, while "abcdefgi" follows both
    // because its eighth byte is already greater. The Japanese name is created in UTF-8 but listed
    // in code page 932, where its first byte lies above 0x7F; it comes last only if bytes are
    // compared as unsigned.
    const std::vector<std::string> expected = {"ab",
                                               "ABCDEFGH",
                                               "ABCDEFGH.T",
                                               "abcdefgh.txa",
                                               "ABCDEFGH.TXZ",
                                               "abcdefgi",
                                               platform::CodePage932::fromUtf8("日本.TXT").value()};
    EXPECT_EQ(dosNames(), expected);
}

// Shared by two tests. In the one with the long-named file, the path is a spelling of that file
// and not of data.txt.
struct ShareCase {
    const char* name;
    std::string path; // another spelling of D:\data.txt
};

class Sharing : public DosFixture {};

// The hold belongs to the file and not to the text of the path: a hard link has another name but
// the same inode, and C: reaches the tree through another drive. Comparing path strings would let
// several of these rows write.
TEST_F(Sharing, AFileHeldWithWritingDeniedCannotBeWrittenByAnyName) {
    tree.addFolder("sub");
    tree.addFile("data.txt", "original");
    tree.addHardLink("twin.txt", "data.txt");
    tree.addLink("link.txt", "data.txt");
    // Stays open through the whole table; the refusals below depend on this handle.
    auto held = dos.openForReading("D:\\data.txt", ShareMode::DenyWrite);
    ASSERT_TRUE(held);

    // "data.txt" works as a relative path because the current directory is the root of D:. The
    // doubled backslash is what results when "D:\" is joined with a name by one more backslash.
    const std::vector<ShareCase> cases = {
        {"the same path", "D:\\data.txt"},
        {"another case", "d:\\DATA.TXT"},
        {"relative", "data.txt"},
        {"dots on the way", "D:\\sub\\..\\.\\data.txt"},
        {"hard link", "D:\\twin.txt"},
        {"symbolic link", "D:\\link.txt"},
        {"the directory joined with the name", "D:\\\\data.txt"},
        {"another drive's path", dosPathOnC(tree.path("data.txt"))},
    };
    // Each of the three ways to change or remove a file is tried under every name. The symbolic
    // link is refused for deletion too while its target is held, although deleting a link would
    // leave the target.
    for (const auto& row : cases) {
        EXPECT_EQ(codeOf(dos.create(row.path)), 5) << row.name;
        EXPECT_EQ(codeOf(dos.replaceContents(row.path, "new")), 5) << row.name;
        EXPECT_EQ(codeOf(dos.deleteFile(row.path)), 5) << row.name;
        EXPECT_TRUE(dos.isSameFile(row.path, "D:\\data.txt")) << row.name;
    }
    // A create that cut the file before noticing the hold would leave it empty, which the error
    // codes alone would not show.
    EXPECT_EQ(tree.read("data.txt"), "original");

    // A second reader does not disturb; after the close the file can be written again.
    auto reader = dos.openForReading("D:\\twin.txt", ShareMode::DenyNone);
    ASSERT_TRUE(reader);
    EXPECT_EQ(codeOf(dos._lclose(*reader)), 0);
    EXPECT_EQ(codeOf(dos._lclose(*held)), 0);
    // Created by the name "twin.txt" but read back as "data.txt": both names share one inode, so
    // cutting and writing through one shows under the other.
    auto writer = dos.create("D:\\twin.txt");
    ASSERT_TRUE(writer);
    EXPECT_EQ(codeOf(dos._hwrite(*writer, "new", 3)), 0);
    EXPECT_EQ(codeOf(dos._lclose(*writer)), 0);
    EXPECT_EQ(tree.read("data.txt"), "new");
}

// A long name is held under its alias as well as under the name typed in full.
// Whichever of the two names is missing, they are not the same file; a second name of a file is.
TEST_F(Sharing, TwoNamesAreTheSameFileOnlyWhenBothLeadToIt) {
    tree.addFile("data.txt", "original");
    tree.addHardLink("twin.txt", "data.txt");
    tree.addFile("other.txt", "original");
    // The third row has equal contents in two files, so comparing bytes would wrongly answer true.
    // Where a name is missing the answer is false even if both are, because nothing then exists
    // that both could lead to.
    struct {
        const char* name;
        const char* first;
        const char* second;
        bool same;
    } const cases[] = {
        {"a second name", "D:\\data.txt", "D:\\twin.txt", true},
        {"the same name in two spellings", "D:\\DATA.TXT", "data.txt", true},
        {"two files of the same content", "D:\\data.txt", "D:\\other.txt", false},
        {"the first missing", "D:\\MEMO.TXT", "D:\\data.txt", false},
        {"the second missing", "D:\\data.txt", "D:\\data.bak", false},
        {"both missing", "D:\\MEMO.TXT", "D:\\MEMO.BAK", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(dos.isSameFile(row.first, row.second), row.same) << row.name;
}

TEST_F(Sharing, ALongNamedFileHeldIsRefusedByAliasFullNameAndDriveRelativePath) {
    tree.addFile("Long held name.txt", "original");
    const auto names = dosNames();
    ASSERT_EQ(names.size(), 1u);
    const std::string alias = names[0];
    // Makes sure the file really has two names. Were the long name listed unchanged, the rows
    // would prove nothing about aliases.
    ASSERT_NE(alias, "Long held name.txt");
    auto held = dos.openForReading("D:\\" + alias, ShareMode::DenyWrite);
    ASSERT_TRUE(held);

    // "D:" followed directly by a name is resolved from the current directory of D:, here its
    // root, so it reaches the same file as the path with a backslash.
    const std::vector<ShareCase> cases = {
        {"the alias in another case", "d:\\" + platform::CodePage932::toLower(alias)},
        {"the name in full", "D:\\Long held name.txt"},
        {"the name in full, case ignored", "D:\\LONG HELD NAME.TXT"},
        {"drive-relative alias", "D:" + alias},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(codeOf(dos.create(row.path)), 5) << row.name;
        EXPECT_EQ(codeOf(dos.replaceContents(row.path, "new")), 5) << row.name;
        EXPECT_EQ(codeOf(dos.deleteFile(row.path)), 5) << row.name;
    }
    EXPECT_EQ(tree.read("Long held name.txt"), "original");
    // A name in full that failed to match the existing file could have made a second one beside
    // it, so the host names are checked as well as the contents.
    EXPECT_EQ(tree.names(), std::vector<std::string>{"Long held name.txt"});
    (void)dos._lclose(*held);
}

TEST_F(Sharing, OpenWithoutLockAndDenyingWhileWritten) {
    tree.addFile("data.txt", "original");
    auto reader = dos.openForReading("D:\\data.txt", ShareMode::DenyNone);
    ASSERT_TRUE(reader);
    // The reader denied nothing, so the create goes through and cuts the file to zero bytes.
    auto writer = dos.create("D:\\data.txt");
    ASSERT_TRUE(writer);
    // The conflict works in the other direction too: denying writers is refused with 5 while one
    // already has the file open.
    EXPECT_EQ(codeOf(dos.openForReading("D:\\data.txt", ShareMode::DenyWrite)), 5);
    (void)dos._lclose(*writer);
    (void)dos._lclose(*reader);
    // Empty because the create cut the old content and nothing was written before the close.
    EXPECT_EQ(tree.read("data.txt"), "");
}

// Describes one create on a tree of its own. When the create succeeds, or when keeps is set, the
// test reads the first of namesAfter, so such a row needs at least one name there and the file in
// question must come first.
struct CreateCase {
    const char* name;
    std::function<void(TemporaryTree&)> prepare;
    std::string path;
    int code;
    std::vector<std::string> namesAfter; // the root's host names afterwards
    // What the file found there still holds, where the create must not cut it.
    std::optional<std::string> keeps = std::nullopt;
};

class Create : public DosFixture {};

TEST_F(Create, MakesOrCutsAndRefusesWhatItMustNot) {
    // Code 5 is for something found that must not be cut, 3 for a name or folder that cannot be
    // used, 15 for a drive that is not there. The 8.3 rule applies to new names: "Long name.txt"
    // opens because it exists, "Long new name.txt" is refused. A plain host open would wait on the
    // FIFO for a reader, and would follow the dangling link and create "target".
    const std::vector<CreateCase> cases = {
        {"new file spelt as given", [](TemporaryTree&) {}, "D:\\New.Txt", 0, {"New.Txt"}},
        {"existing file cut, its own name kept",
         [](TemporaryTree& t) { t.addFile("b.txt", "old"); },
         "D:\\B.TXT",
         0,
         {"b.txt"}},
        {"existing file found by full name",
         [](TemporaryTree& t) { t.addFile("Long name.txt", "old"); },
         "D:\\Long name.txt",
         0,
         {"Long name.txt"}},
        {"read-only file, even as root",
         [](TemporaryTree& t) {
             // Needs content of its own, since the row checks that "old" is still there after the
             // refusal.
             t.addFile("ro.txt", "old");
             t.setReadOnly("ro.txt");
         },
         "D:\\ro.txt",
         5,
         {"ro.txt"},
         "old"},
        {"directory", [](TemporaryTree& t) { t.addFolder("dir"); }, "D:\\dir", 5, {"dir"}},
        {"FIFO, without blocking",
         [](TemporaryTree& t) { t.addFifo("pipe"); },
         "D:\\pipe",
         5,
         {"pipe"}},
        {"dangling link creates nothing",
         [](TemporaryTree& t) { t.addLink("dangle", "target"); },
         "D:\\dangle",
         5,
         {"dangle"}},
        {"not a valid 8.3 name", [](TemporaryTree&) {}, "D:\\Long new name.txt", 3, {}},
        {"trailing backslash", [](TemporaryTree&) {}, "D:\\new\\", 3, {}},
        {"missing folder", [](TemporaryTree&) {}, "D:\\nodir\\new.txt", 3, {}},
        {"root of the drive", [](TemporaryTree&) {}, "D:\\", 5, {}},
        {"no such drive", [](TemporaryTree&) {}, "Q:\\new.txt", 15, {}},
    };
    for (const auto& row : cases) {
        TemporaryTree own;
        // Built before the row prepares its tree, so what prepare adds must be found by the create
        // without a new services object.
        platform::DosFileSystem services{drivesFor(own), platform::HostPath(own.root())};
        row.prepare(own);
        auto handle = services.create(row.path);
        EXPECT_EQ(codeOf(handle), row.code) << row.name;
        if (handle) {
            EXPECT_EQ(codeOf(services._hwrite(*handle, "abc", 3)), 0) << row.name;
            EXPECT_EQ(codeOf(services._lclose(*handle)), 0) << row.name;
        }
        // Shows which spelling reached the host: "D:\New.Txt" makes "New.Txt", while "D:\B.TXT"
        // reuses the existing "b.txt" and adds no second file that differs in case.
        EXPECT_EQ(own.names(), row.namesAfter) << row.name;
        if (row.code == 0) {
            EXPECT_EQ(own.read(row.namesAfter[0]), "abc") << row.name;
        }
        if (row.keeps) {
            EXPECT_EQ(own.read(row.namesAfter[0]), *row.keeps) << row.name;
        }
    }
}

TEST_F(Create, NewFilesGetTheUsualModeAndReadsLoopToTheEnd) {
    // Fixes the mask so that the expected mode does not depend on the user's shell: 0666 without
    // 022 is 0644. The former mask is put back before the first assertion can leave the test.
    const mode_t mask = ::umask(022);
    auto handle = dos.create("D:\\big.bin");
    ::umask(mask);
    ASSERT_TRUE(handle);
    // One byte more than the 8192 asked for in each read below, so the reads give 8192, then 1,
    // then 0 at the end of the file.
    std::string bytes(8193, 'z');
    EXPECT_EQ(*dos._hwrite(*handle, bytes.data(), 8193), 8193);
    EXPECT_EQ(codeOf(dos._lclose(*handle)), 0);
    struct stat status {};
    ASSERT_EQ(::stat(tree.path("big.bin").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);

    // Opened in upper case although the host name is "big.bin"; the lookup ignores case on a host
    // that does not.
    auto reader = dos.openForReading("D:\\BIG.BIN", ShareMode::DenyWrite);
    ASSERT_TRUE(reader);
    EXPECT_EQ(*dos.length(*reader), 8193);
    std::string buffer(8192, '\0');
    EXPECT_EQ(*dos._hread(*reader, buffer.data(), 8192), 8192);
    EXPECT_EQ(*dos._hread(*reader, buffer.data(), 8192), 1);
    EXPECT_EQ(*dos._hread(*reader, buffer.data(), 8192), 0);
    // A handle opened for reading refuses a write with 5, while a handle already closed or never
    // given out gets 6.
    EXPECT_EQ(codeOf(dos._hwrite(*reader, "x", 1)), 5);
    EXPECT_EQ(codeOf(dos._lclose(*reader)), 0);
    EXPECT_EQ(codeOf(dos._lclose(*reader)), 6);
    EXPECT_EQ(codeOf(dos._hread(12345, buffer.data(), 1)), 6);
}

// On the host, opening a FIFO for reading waits until someone opens it for writing, so an
// implementation that opens first and looks at the kind afterwards would hang here instead of
// failing.
TEST_F(Create, ReadingRefusesDirectoriesAndFifosWithoutBlocking) {
    tree.addFolder("dir");
    tree.addFifo("pipe");
    EXPECT_EQ(codeOf(dos.openForReading("D:\\dir", ShareMode::DenyNone)), 5);
    EXPECT_EQ(codeOf(dos.openForReading("D:\\pipe", ShareMode::DenyWrite)), 5);
    EXPECT_EQ(codeOf(dos.openForReading("", ShareMode::DenyNone)), 2);
}

struct RenameCase {
    const char* name;
    std::string from, to;
    int code;
    std::vector<std::string> namesAfter;
};

class Rename : public DosFixture {};

// The host's rename silently replaces an existing target file, so the refusal has to be decided
// before it is called. Each row starts with the same four entries.
TEST_F(Rename, NeverReplacesAndNeverCrossesDrives) {
    // Renaming changes the folder and not the file, so a read-only file may get a new name.
    // "D:\B.TXT" has no exact match on the host, and just the lookup that ignores case finds
    // "b.txt" in the way. The names are those of the root, which is why the file moved into "sub"
    // is not among them.
    const std::vector<RenameCase> cases = {
        {"to a new name", "D:\\a.txt", "D:\\c.txt", 0, {"b.txt", "c.txt", "ro.txt", "sub"}},
        {"into a folder", "D:\\a.txt", "D:\\sub\\a.txt", 0, {"b.txt", "ro.txt", "sub"}},
        {"read-only file may be renamed",
         "D:\\ro.txt",
         "D:\\ro2.txt",
         0,
         {"a.txt", "b.txt", "ro2.txt", "sub"}},
        {"onto an existing file", "D:\\a.txt", "D:\\b.txt", 5, {"a.txt", "b.txt", "ro.txt", "sub"}},
        {"onto a case twin in the DOS view",
         "D:\\a.txt",
         "D:\\B.TXT",
         5,
         {"a.txt", "b.txt", "ro.txt", "sub"}},
        {"onto a folder", "D:\\a.txt", "D:\\sub", 5, {"a.txt", "b.txt", "ro.txt", "sub"}},
        {"to another drive (the same host folder through C:)",
         "D:\\a.txt",
         "",
         17,
         {"a.txt", "b.txt", "ro.txt", "sub"}},
        {"not a valid 8.3 name",
         "D:\\a.txt",
         "D:\\a long name.txt",
         3,
         {"a.txt", "b.txt", "ro.txt", "sub"}},
        {"missing source", "D:\\none.txt", "D:\\c.txt", 2, {"a.txt", "b.txt", "ro.txt", "sub"}},
    };
    for (const auto& row : cases) {
        TemporaryTree own;
        own.addFile("a.txt", "a");
        own.addFile("b.txt", "b");
        own.addFile("ro.txt", "r");
        own.setReadOnly("ro.txt");
        own.addFolder("sub");
        platform::DosFileSystem services{twoDrives(own.root()), platform::HostPath(own.root())};
        std::string to = row.to;
        // The path on C: depends on the temporary tree made for this row, so the table leaves it
        // empty and code 17 marks the row to be filled in here.
        if (row.code == 17) {
            to = dosPathOnC(own.path("moved.txt"));
        }
        EXPECT_EQ(codeOf(services.rename(row.from, to)), row.code) << row.name;
        EXPECT_EQ(own.names(), row.namesAfter) << row.name;
        // The names look the same if "b.txt" was written over without "a.txt" being removed, so
        // its content is checked too.
        if (row.code != 0) {
            EXPECT_EQ(own.read("b.txt"), "b") << row.name;
        }
    }
}

// C: holds the whole host tree, so one drive can span two host file systems; a rename between
// them fails and leaves the file where it was, as a rename across drives does.
TEST_F(Rename, NeverCrossesHostFileSystemsWithinOneDrive) {
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the six
    // X characters.
    char other[] = "/dev/shm/v7XXXXXX";
    struct stat shm {
    }, here{};
    // mkdtemp stands last, so the folder is made just when both paths exist and lie on different
    // devices; a skip for one of the earlier reasons leaves nothing behind.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(tree.root().c_str(), &here) != 0 ||
        shm.st_dev == here.st_dev || !::mkdtemp(other))
        GTEST_SKIP() << "no second host file system under C:";
    tree.addFile("a.txt", "stays");
    // Both paths begin with C:, so comparing drive letters finds no difference. The host's refusal
    // to rename between devices has to come back as the same 17.
    EXPECT_EQ(codeOf(dos.rename(dosPathOnC(tree.path("a.txt")),
                                dosPathOnC(std::string(other) + "/a.txt"))),
              17);
    EXPECT_EQ(tree.read("a.txt"), "stays");
    struct stat moved {};
    // The target must not exist either; a move done by copying would have left it there.
    EXPECT_NE(::stat((std::string(other) + "/a.txt").c_str(), &moved), 0);
    ::unlink((std::string(other) + "/a.txt").c_str());
    ::rmdir(other);
}

struct DeleteCase {
    const char* name;
    std::string path;
    int code;
};

class Delete : public DosFixture {};

// Removing a name on the host needs permission on the folder and not on the file, so the read-only
// refusal has to come from a check of the file's own mode.
TEST_F(Delete, RefusesReadOnlyFilesAndDirectories) {
    tree.addFile("plain.txt");
    tree.addFile("ro.txt", "keep");
    tree.setReadOnly("ro.txt");
    tree.addFolder("dir");
    tree.addLink("dangle", "nowhere");
    // The dangling link can be deleted, although a create through it is refused: the delete
    // concerns the link and needs no target.
    const std::vector<DeleteCase> cases = {
        {"plain file", "D:\\plain.txt", 0},
        {"read-only file, even as root", "D:\\ro.txt", 5},
        {"directory", "D:\\dir", 5},
        {"dangling link", "D:\\dangle", 0},
        {"missing file", "D:\\none.txt", 2},
        {"missing folder", "D:\\none\\x.txt", 3},
        {"root", "D:\\", 5},
    };
    for (const auto& row : cases)
        EXPECT_EQ(codeOf(dos.deleteFile(row.path)), row.code) << row.name;
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"dir", "ro.txt"}));
    EXPECT_EQ(tree.read("ro.txt"), "keep");
}

// Each row runs on a fresh tree holding NAME ("top") and SUB\NAME ("inner") and gives what the
// program would see as text: the bytes read, "error <code>", an attribute word, a path.
struct TrailingDotCase {
    const char* name;
    // Gives its outcome as text, so one table can hold reads, creates, renames and path queries
    // side by side.
    std::function<std::string(platform::DosFileSystem&, const TemporaryTree&)> act;
    std::string seen;
    std::vector<std::string> rootAfter, subAfter;
};

// Makes one read of at most 256 bytes, enough for the short contents used here. The handle is
// closed before a read error is reported, so no path out of the function leaves the file held.
std::string readAll(platform::DosFileSystem& services, std::string_view path) {
    auto handle = services.openForReading(path, ShareMode::DenyNone);
    if (!handle)
        return "error " + std::to_string(platform::codeOf(handle.error()));
    std::string bytes(256, '\0');
    auto count = services._hread(*handle, bytes.data(), static_cast<std::int32_t>(bytes.size()));
    (void)services._lclose(*handle);
    if (!count)
        return "error " + std::to_string(platform::codeOf(count.error()));
    // Cuts the buffer to the bytes really read; otherwise the zero bytes after them would make the
    // comparison with "top" fail.
    bytes.resize(static_cast<std::size_t>(*count));
    return bytes;
}

// A failed create gives "error N"; after a create that worked the text is "code N", so a table row
// also tells at which stage it failed.
std::string createWith(platform::DosFileSystem& services, std::string_view path,
                       std::string_view bytes) {
    auto handle = services.create(path);
    if (!handle)
        return "error " + std::to_string(platform::codeOf(handle.error()));
    auto written = services._hwrite(*handle, bytes.data(), static_cast<std::int32_t>(bytes.size()));
    auto closed = services._lclose(*handle);
    // The error of the write comes first; the result of the close counts when the write went well.
    // The close has been made in both cases.
    return "code " + std::to_string(written ? codeOf(closed) : codeOf(written));
}

std::string attributesOf(platform::DosFileSystem& services, std::string_view path) {
    auto word = services.attributes(path);
    return word ? "attributes " + std::to_string(*word) : "error " + std::to_string(codeOf(word));
}

class TrailingDot : public DosFixture {};

TEST_F(TrailingDot, NamesTheFileWithoutAnExtension) {
    using Services = platform::DosFileSystem;
    // What the root and SUB hold before each row, and also after it where nothing is to change.
    const std::vector<std::string> both = {"NAME", "SUB"}, inSub = {"NAME"};
    const std::string archive = "attributes " + std::to_string(A::Archive);
    // One trailing dot stands for an empty extension and is dropped: "NAME." finds NAME, in a
    // folder's name as well. It is dropped just when the name has no other dot, so "NAME.." is not
    // found (2) and "A.B." is refused as a new name (3). "..." is taken as a folder that does not
    // exist and not as a step upwards, hence 3.
    const std::vector<TrailingDotCase> cases = {
        {"read NAME.", [](Services& s, auto&) { return readAll(s, "D:\\NAME."); }, "top", both,
         inSub},
        {"read SUB.\\NAME.", [](Services& s, auto&) { return readAll(s, "D:\\SUB.\\NAME."); },
         "inner", both, inSub},
        {"read relative to the current directory, lower case",
         [](Services& s, auto&) {
             (void)s.setCurrentDirectory("D:\\SUB.");
             return readAll(s, "name.");
         },
         "inner", both, inSub},
        {". and .. keep their meaning beside it",
         [](Services& s, auto&) { return readAll(s, "D:\\.\\SUB.\\..\\NAME."); }, "top", both,
         inSub},
        {"attributes of NAME.", [](Services& s, auto&) { return attributesOf(s, "D:\\NAME."); },
         archive, both, inSub},
        {"attributes of SUB.\\NAME.",
         [](Services& s, auto&) { return attributesOf(s, "D:\\SUB.\\NAME."); }, archive, both,
         inSub},
        {"attributes of the folder SUB.",
         [](Services& s, auto&) { return attributesOf(s, "D:\\SUB."); },
         "attributes " + std::to_string(A::Directory), both, inSub},
        {"create NAME. cuts NAME",
         [](Services& s, const TemporaryTree& t) {
             // Kept in a variable of its own because the operands of + have no fixed order of
             // evaluation; in one expression the file could be read before it was written.
             std::string code = createWith(s, "D:\\NAME.", "new");
             return code + " " + t.read("NAME");
         },
         "code 0 new", both, inSub},
        {"create NEW. makes NEW",
         [](Services& s, const TemporaryTree& t) {
             std::string code = createWith(s, "D:\\New.", "made");
             return code + " " + t.read("New");
         },
         "code 0 made",
         {"NAME", "New", "SUB"},
         inSub},
        {"create SUB.\\NEW. makes NEW in SUB",
         [](Services& s, const TemporaryTree& t) {
             std::string code = createWith(s, "D:\\SUB.\\NEW.", "made");
             return code + " " + t.read("SUB/NEW");
         },
         "code 0 made",
         both,
         {"NAME", "NEW"}},
        {"rename NAME. to OTHER.",
         [](Services& s, auto&) {
             return "code " + std::to_string(codeOf(s.rename("D:\\NAME.", "D:\\OTHER.")));
         },
         "code 0",
         {"OTHER", "SUB"},
         inSub},
        {"rename onto itself by NAME.",
         [](Services& s, auto&) {
             // NAME. leads to the file that is being renamed, so the target exists and the rename
             // is refused with 5 like one onto another file.
             return "code " + std::to_string(codeOf(s.rename("D:\\NAME", "D:\\NAME.")));
         },
         "code 5", both, inSub},
        {"delete SUB.\\NAME.",
         [](Services& s, auto&) {
             return "code " + std::to_string(codeOf(s.deleteFile("D:\\SUB.\\NAME.")));
         },
         "code 0",
         both,
         {}},
        {"host path of SUB.\\NAME.",
         [](Services& s, const TemporaryTree& t) {
             // The host path must carry the real name without the dot, for the host would take
             // "NAME." as a different file.
             auto host = s.hostPath("D:\\SUB.\\NAME.");
             return host && host->bytes() == t.path("SUB/NAME") ? "same" : "other";
         },
         "same", both, inSub},
        {"NAME. and NAME are the same file",
         [](Services& s, auto&) {
             return s.isSameFile("D:\\NAME.", "D:\\name") ? "same" : "other";
         },
         "same", both, inSub},
        {"a name with a dot of its own keeps the trailing one",
         [](Services& s, auto&) { return readAll(s, "D:\\NAME.."); }, "error 2", both, inSub},
        {"... is no way up", [](Services& s, auto&) { return readAll(s, "D:\\SUB\\...\\NAME"); },
         "error 3", both, inSub},
        {"create A.B. is refused as an invalid name",
         [](Services& s, auto&) { return createWith(s, "D:\\A.B.", "x"); }, "error 3", both, inSub},
    };
    for (const auto& row : cases) {
        TemporaryTree own;
        own.addFile("NAME", "top");
        // The path brings the folder SUB into being along with its file.
        own.addFile("SUB/NAME", "inner");
        platform::DosFileSystem services{drivesFor(own), platform::HostPath(own.root())};
        EXPECT_EQ(row.act(services, own), row.seen) << row.name;
        EXPECT_EQ(own.names(), row.rootAfter) << row.name;
        EXPECT_EQ(own.names("SUB"), row.subAfter) << row.name;
    }
}

class ReplaceContents : public DosFixture {};

// An ordinary file is replaced by a new one written beside it, so what belonged to the old file,
// its mode and the links leading to it, has to be carried over or respected.
TEST_F(ReplaceContents, WritesBesideThenReplacesKeepingPermissions) {
    tree.addFile("notes.txt", "old");
    ::chmod(tree.path("notes.txt").c_str(), 0640);
    tree.addFile("real.txt", "old");
    tree.addLink("via.txt", "real.txt");
    tree.addFile("ro.txt", "old");
    tree.setReadOnly("ro.txt");

    // Mode 0640 was set beforehand because a new file would usually get another one; if it
    // survives, it was copied and did not arise by chance.
    EXPECT_EQ(codeOf(dos.replaceContents("D:\\NOTES.TXT", "new text")), 0);
    EXPECT_EQ(tree.read("notes.txt"), "new text");
    struct stat status {};
    ASSERT_EQ(::stat(tree.path("notes.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    EXPECT_EQ(codeOf(dos.replaceContents("D:\\via.txt", "through")), 0);
    EXPECT_EQ(tree.read("real.txt"), "through");
    // lstat looks at the link itself. stat would follow it and could not tell whether the link had
    // been replaced by a plain file.
    ASSERT_EQ(::lstat(tree.path("via.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));

    EXPECT_EQ(codeOf(dos.replaceContents("D:\\ro.txt", "new")), 5);
    EXPECT_EQ(tree.read("ro.txt"), "old");
    // No bytes for a new name is a valid save that leaves an empty file. The name rule of create
    // applies here as well: a new name that is not 8.3 gets 3.
    EXPECT_EQ(codeOf(dos.replaceContents("D:\\fresh.txt", "")), 0);
    EXPECT_EQ(codeOf(dos.replaceContents("D:\\Not short.txt", "x")), 3);
    // An exact list, so that a temporary file left beside the saved ones would fail it.
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"fresh.txt", "notes.txt", "real.txt",
                                                      "ro.txt", "via.txt"}));
}

// In a child limited to 1000 bytes per file, so that writes run out of room.
TEST_F(ReplaceContents, AFullDiskIsReportedAndTheOldContentSurvives) {
    tree.addFile("old.txt", "old content");
    // The file size limit holds for the whole process, and an ordinary user cannot raise the hard
    // limit again, so lowering it here would disturb every later test. The child takes the limit
    // and ends with it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // SIGXFSZ would end the child at the first write past the limit; once it is ignored, the write
    // fails with an error instead. The child leaves through _exit, so it neither goes on with the
    // test nor cleans up the tree that the parent still has to read.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string big(4096, 'x');
        // Assertions made in the child would not reach the parent, so each success sets a bit: 1
        // for _hwrite, 2 for replaceContents. Both together give an exit status of 3.
        int result = 0;
        auto handle = dos.create("D:\\new.txt");
        if (handle) {
            // At most 1000 of the 4096 bytes fit, so the call must report the full disk and not a
            // short count.
            auto written = dos._hwrite(*handle, big.data(), 4096);
            if (!written && written.error() == platform::DosError::DiskFull)
                result |= 1;
            (void)dos._lclose(*handle);
        }
        auto replaced = dos.replaceContents("D:\\old.txt", big);
        if (!replaced && replaced.error() == platform::DosError::DiskFull)
            result |= 2;
        ::_exit(result);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit status has a meaning just when the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 1) << "_hwrite did not report a full disk";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 2) << "replaceContents did not report a full disk";
    EXPECT_EQ(tree.read("old.txt"), "old content");
    // "new.txt" stays, since its create had succeeded before the write ran out of room. A
    // temporary from the failed replacement would appear as a third name.
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"new.txt", "old.txt"}));
}

// Each row starts from a fresh tree; the file named first keeps its inode when written in
// place, which a file renamed over it would not.
struct InPlaceCase {
    const char* name;
    std::function<void(TemporaryTree&, platform::DosFileSystem&)> prepare;
    std::string path;
    int code;
    // The map keeps its names sorted, which lets the test compare them directly with the sorted
    // names of the tree.
    std::map<std::string, std::string> contentsAfter; // host name -> bytes
};

// Follows symbolic links, and gives 0 when there is no such file.
ino_t inodeOf(const std::string& host) {
    struct stat status {};
    return ::stat(host.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A rename over one of the names would give it a new inode and leave the other name with the old
// bytes. Writing in place keeps the names together, which the unchanged inode confirms.
TEST_F(ReplaceContents, AFileWithFurtherHardLinksIsWrittenInPlace) {
    const std::vector<InPlaceCase> cases = {
        {"both names show the new bytes",
         [](TemporaryTree& t, auto&) {
             t.addFile("notes.txt", "old");
             t.addHardLink("other.txt", "notes.txt");
         },
         "D:\\NOTES.TXT",
         0,
         {{"notes.txt", "new text"}, {"other.txt", "new text"}}},
        {"through a symbolic link to it",
         [](TemporaryTree& t, auto&) {
             t.addFile("real.txt", "old");
             t.addHardLink("twin.txt", "real.txt");
             t.addLink("via.txt", "real.txt");
         },
         "D:\\via.txt",
         0,
         {{"real.txt", "new text"}, {"twin.txt", "new text"}, {"via.txt", "new text"}}},
        {"shorter bytes leave nothing of the old ones",
         [](TemporaryTree& t, auto&) {
             // The old content has 25 bytes and "new text" has 8, so a write in place that did not
             // also shorten the file would leave 17 old bytes at the end.
             t.addFile("long.txt", "a much longer old content");
             t.addHardLink("other.txt", "long.txt");
         },
         "D:\\long.txt",
         0,
         {{"long.txt", "new text"}, {"other.txt", "new text"}}},
        {"read-only is still refused",
         [](TemporaryTree& t, auto&) {
             t.addFile("ro.txt", "old");
             t.addHardLink("other.txt", "ro.txt");
             // Mode belongs to the inode, so setting it by one name makes the file read-only by
             // both.
             t.setReadOnly("ro.txt");
         },
         "D:\\ro.txt",
         5,
         {{"ro.txt", "old"}, {"other.txt", "old"}}},
        {"held with writing denied by the other name is still refused",
         [](TemporaryTree& t, platform::DosFileSystem& s) {
             t.addFile("held.txt", "old");
             t.addHardLink("other.txt", "held.txt");
             // The handle is not kept, so nothing closes it and the file is still held when the
             // replacement is tried. A failed assertion leaves just this function and not the
             // test, but then the expected code 5 fails too.
             ASSERT_TRUE(s.openForReading("D:\\other.txt", ShareMode::DenyWrite));
         },
         "D:\\held.txt",
         5,
         {{"held.txt", "old"}, {"other.txt", "old"}}},
    };
    for (const auto& row : cases) {
        TemporaryTree own;
        platform::DosFileSystem services{drivesFor(own), platform::HostPath(own.root())};
        row.prepare(own, services);
        // First in sorted order, which need not be the file the row writes to: the read-only row
        // saves "ro.txt" but watches "other.txt". As hard links to one file they share the inode,
        // so either will do.
        const std::string first = row.contentsAfter.begin()->first;
        const ino_t before = inodeOf(own.path(first));
        EXPECT_EQ(codeOf(services.replaceContents(row.path, "new text")), row.code) << row.name;
        std::vector<std::string> names;
        for (const auto& [name, bytes] : row.contentsAfter) {
            EXPECT_EQ(own.read(name), bytes) << row.name << ": " << name;
            names.push_back(name);
        }
        EXPECT_EQ(own.names(), names) << row.name; // no temporary left behind
        EXPECT_EQ(inodeOf(own.path(first)), before) << row.name;
    }
}

// In a child limited to 1000 bytes per file: the write in place is refused as a full disk
// before anything is cut.
TEST_F(ReplaceContents, AFullDiskInPlaceIsReportedAndNothingIsCut) {
    // With a second hard link the file is written in place, where no finished copy beside it
    // protects the old bytes. Lack of room must therefore be noticed before the file is cut.
    tree.addFile("notes.txt", "old");
    tree.addHardLink("other.txt", "notes.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The code itself becomes the exit status, which carries eight bits; 101 fits, and 0 means
        // that the save wrongly succeeded.
        auto replaced = dos.replaceContents("D:\\notes.txt", std::string(4096, 'x'));
        ::_exit(replaced ? 0 : platform::codeOf(replaced.error()));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 101);
    EXPECT_EQ(tree.read("notes.txt"), "old");
    EXPECT_EQ(tree.read("other.txt"), "old");
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"notes.txt", "other.txt"}));
}

// The codes of replaceContents for each path, got in a child that a folder's mode can refuse:
// as root, which passes every mode, the child runs as nobody and the tree's files are given to
// nobody first. Nothing when the child cannot change its user.
std::optional<std::vector<int>> codesWhereTheFolderRefuses(platform::DosFileSystem& services,
                                                           TemporaryTree& tree,
                                                           const std::vector<std::string>& paths) {
    constexpr uid_t Nobody = 65534;
    const bool root = ::geteuid() == 0;
    // Once the child runs as nobody it could not write files that belong to root with mode 0640,
    // and the refusal would come from the file and not from the folder.
    if (root)
        for (const auto& name : tree.names())
            if (::chown(tree.path(name).c_str(), Nobody, Nobody) != 0)
                return std::nullopt;
    // Without write permission on the folder no entry can be added, renamed or removed, but
    // existing files can still be opened and written.
    if (::chmod(tree.root().c_str(), 0555) != 0)
        return std::nullopt;
    // The array hides the function of the same name, so the call below needs its leading "::".
    int pipe[2];
    if (::pipe(pipe) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // The group is changed first, because after setuid the process no longer has the right to
        // change it.
        if (root && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            ::_exit(1);
        for (const auto& path : paths) {
            const int code = codeOf(services.replaceContents(path, "new text"));
            // The codes travel as raw ints, which works because both ends are the same program.
            // Through the pipe the child can pass one code for each path, more than an exit status
            // could hold.
            if (::write(pipe[1], &code, sizeof code) != sizeof code)
                ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::vector<int> codes;
    int code = 0;
    // Ends when the child has closed its end of the pipe by exiting. The parent closed its own
    // writing end before, as the read would otherwise wait for ever. After a failed fork the loop
    // is not entered.
    while (child > 0 && ::read(pipe[0], &code, sizeof code) == sizeof code)
        codes.push_back(code);
    ::close(pipe[0]);
    int status = 0;
    // Codes count just when the child ran to its end with status 0; a partial list from a child
    // that broke off is thrown away.
    const bool ran = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                     WEXITSTATUS(status) == 0;
    ::chmod(tree.root().c_str(), 0755);
    if (!ran)
        return std::nullopt;
    return codes;
}

TEST_F(ReplaceContents, AFolderThatRefusesTheFileBesideItGetsTheWriteInPlace) {
    tree.addFile("notes.txt", "old");
    ::chmod(tree.path("notes.txt").c_str(), 0640);
    tree.addFile("ro.txt", "old");
    tree.setReadOnly("ro.txt");
    // The first path exists and is writable, the second is read-only, the third does not exist:
    // one for each way the save can end in a folder that takes no new entries.
    auto codes =
        codesWhereTheFolderRefuses(dos, tree, {"D:\\NOTES.TXT", "D:\\ro.txt", "D:\\new.txt"});
    if (!codes)
        GTEST_SKIP() << "the saves cannot run as a user whom a folder's mode refuses";
    // The writable file is written, read-only stays refused, a new file cannot be made.
    EXPECT_EQ(*codes, (std::vector<int>{0, 5, 5}));
    EXPECT_EQ(tree.read("notes.txt"), "new text");
    EXPECT_EQ(tree.read("ro.txt"), "old");
    struct stat status {};
    ASSERT_EQ(::stat(tree.path("notes.txt").c_str(), &status), 0);
    // Still 0640, because the bytes went into the existing file.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"notes.txt", "ro.txt"}));
}

class PathLength : public DosFixture {};

// The limit counts the whole DOS path: "D:" is 2 bytes, eight folders with their backslashes are
// 72, and "\AB.T" adds 5 to make 79. One more letter in the extension makes 80.
TEST_F(PathLength, SeventyNineBytesAcceptedEightyRefusedNeverCut) {
    std::string folders, dosPath = "D:";
    for (int i = 0; i < 8; ++i) {
        folders += "aaaaaaaa/";
        dosPath += "\\AAAAAAAA";
    }
    // Both files exist on the host, so a refusal can come from the length alone. Each holds its
    // own path length as content: if the longer path were cut to 79 bytes it would name "AB.T",
    // and the read would give "79" instead of an error.
    tree.addFile(folders + "ab.t", "79");
    tree.addFile(folders + "ab.tx", "80");
    const std::string accepted = dosPath + "\\AB.T";
    const std::string refused = dosPath + "\\AB.TX";
    ASSERT_EQ(accepted.size(), 79u);
    ASSERT_EQ(refused.size(), 80u);
    EXPECT_EQ(readThrough(accepted), "79");
    EXPECT_EQ(readThrough(refused), "error 3");
    EXPECT_EQ(codeOf(dos.attributes(refused)), 3);
    EXPECT_EQ(codeOf(dos.create(refused)), 3);
    EXPECT_EQ(codeOf(dos.deleteFile(refused)), 3);
    // The source is within the limit, so this shows that the target is measured too.
    EXPECT_EQ(codeOf(dos.rename(accepted, refused)), 3);
    EXPECT_EQ(tree.read(folders + "ab.t"), "79");
}

class CurrentDirectory : public DosFixture {};

// Each drive remembers a current directory of its own, and the working directory of the host
// process follows the one in use. The steps build on each other, so their order matters.
TEST_F(CurrentDirectory, FollowsEachDriveAndTheProcess) {
    tree.addFile("Documents/inner.txt", "inner");
    tree.addFile("file.txt", "file");
    EXPECT_EQ(dos.currentDrive(), 'd');
    EXPECT_EQ(*dos.currentDirectory(), "D:\\");
    EXPECT_EQ(*dos.currentDirectory('c'), "C:\\");
    EXPECT_EQ(codeOf(dos.currentDirectory('q')), 15);

    ASSERT_EQ(codeOf(dos.setCurrentDirectory("D:\\Documents")), 0);
    // "Documents" has nine letters and does not fit 8.3, so the directory is reported under its
    // alias although it was set by its full name.
    const std::string alias = platform::DosNames::alias(platform::HostPath("Documents"));
    EXPECT_EQ(*dos.currentDirectory(), "D:\\" + alias);
    char buffer[PATH_MAX];
    ASSERT_TRUE(::getcwd(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), tree.path("Documents"));
    EXPECT_EQ(readThrough("inner.txt"), "inner");
    EXPECT_EQ(readThrough("..\\file.txt"), "file");

    struct FailureCase {
        const char* name;
        std::string path;
        int code;
    };
    // An empty path gives 3 here, while a query for attributes answers it with 2. Every failure
    // must leave the current directory as it was, which is checked after the loop.
    const std::vector<FailureCase> failures = {
        {"missing folder", "D:\\missing", 3},
        {"a file", "D:\\file.txt", 3},
        {"no such drive", "Q:\\", 15},
        {"empty", "", 3},
    };
    for (const auto& row : failures)
        EXPECT_EQ(codeOf(dos.setCurrentDirectory(row.path)), row.code) << row.name;
    EXPECT_EQ(*dos.currentDirectory(), "D:\\" + alias);

    // A drive letter without a path selects the drive and its remembered directory. C: has not
    // been changed, so that is its root, which is "/" on the host.
    ASSERT_EQ(codeOf(dos.setCurrentDirectory("C:")), 0);
    EXPECT_EQ(dos.currentDrive(), 'c');
    ASSERT_TRUE(::getcwd(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), "/");
    ASSERT_EQ(codeOf(dos.setCurrentDirectory("d:")), 0);
    // D: comes back to the folder set earlier, since the visit to C: did not touch it.
    EXPECT_EQ(*dos.currentDirectory(), "D:\\" + alias);
    // The name is completed from the current directory and put in upper case; no file "x" exists,
    // so expanding does not require one.
    EXPECT_EQ(dos.expandPath("x"), "D:\\" + alias + "\\X");
}

// The start directory is given as a host path and has to be turned into a DOS one. "Start Here"
// gets its alias because of its length and space, while "sub" already fits and stays as it is.
TEST_F(CurrentDirectory, StartsInTheStartDirectoryUnderItsDosNames) {
    tree.addFolder("Start Here/sub");
    platform::DosFileSystem started{drivesFor(tree),
                                    platform::HostPath(tree.path("Start Here/sub"))};
    EXPECT_EQ(started.currentDrive(), 'd');
    EXPECT_EQ(*started.currentDirectory(),
              "D:\\" + platform::DosNames::alias(platform::HostPath("Start Here")) + "\\sub");
}

class Drives : public DosFixture {};

TEST_F(Drives, AVanishedVolumeIsNotReady) {
    tree.addFile("vol/file.txt", "x");
    platform::DosFileSystem services{
        platform::DriveTable(std::vector<platform::Drive>{
            {'c', platform::DriveKind::Fixed, platform::HostPath("/"), {}, {}},
            {'e', platform::DriveKind::Removable, platform::HostPath(tree.path("vol")), {}, {}},
        }),
        platform::HostPath("/")};
    // A folder of the tree serves as the volume's mount point, so removing it can play the part of
    // a medium that is taken out.
    EXPECT_TRUE(services.isDriveReady('e'));
    ASSERT_EQ(services.drives().size(), 2u);
    EXPECT_EQ(services.drives()[1].letter, 'e');
    tree.remove("vol");
    // The capital letter shows that the case of a drive letter does not matter.
    EXPECT_FALSE(services.isDriveReady('E'));
    EXPECT_FALSE(services.isDriveReady('q'));
    // The drive is reported as not ready with 15; a 2 or 3 would suggest that the file or folder
    // had gone from a volume that is still there.
    EXPECT_EQ(codeOf(services.attributes("E:\\file.txt")), 15);
    EXPECT_EQ(codeOf(services.setCurrentDirectory("E:")), 15);
    EXPECT_EQ(codeOf(services.listDirectory("E:\\", "*.*")), 15);
    // The failed change to E: must not have moved the process off C:.
    EXPECT_EQ(services.currentDrive(), 'c');
}

// A drive whose medium was swapped for another holding the same names (its mount point now on
// another device) is not ready, although every name on the way is found; swapped back, it is.
TEST_F(Drives, AVolumeSwappedForAnotherWithTheSameNamesIsNotReady) {
    char pattern[] = "/dev/shm/v7sXXXXXX";
    struct stat shm {};
    struct stat own {};
    // The device is asked of the folder just made, so here mkdtemp runs before the comparison.
    // That is why the branch that skips the test also removes the folder.
    if (::stat(tree.root().c_str(), &own) != 0 || !::mkdtemp(pattern) ||
        ::stat(pattern, &shm) != 0 || shm.st_dev == own.st_dev) {
        ::rmdir(pattern);
        GTEST_SKIP() << "needs /dev/shm on a device of its own";
    }
    const std::string other = pattern;
    tree.addFile("first/FILE.TXT", "first");
    // The mount point is a symbolic link, so pointing it elsewhere moves the drive to another
    // device without mounting anything, which would need root.
    ASSERT_EQ(::symlink(other.c_str(), tree.path("vol").c_str()), 0);
    // Makes an empty file. A failed open gives -1, closing that fails as well, and so the one
    // assertion covers both calls.
    ASSERT_EQ(::close(::open((other + "/FILE.TXT").c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    platform::DosFileSystem services{
        platform::DriveTable(std::vector<platform::Drive>{
            {'c', platform::DriveKind::Fixed, platform::HostPath("/"), {}, {}},
            {'e', platform::DriveKind::Removable, platform::HostPath(tree.path("vol")), {}, {}},
        }),
        platform::HostPath("/")};
    // The old link has to go first, as symlink refuses a name that exists. Returns nothing because
    // the assertions inside it require that.
    const auto pointVolumeAt = [&](const std::string& target) {
        ASSERT_EQ(::unlink(tree.path("vol").c_str()), 0);
        ASSERT_EQ(::symlink(target.c_str(), tree.path("vol").c_str()), 0);
    };
    EXPECT_EQ(codeOf(services.attributes("E:\\FILE.TXT")), 0);

    // "first" holds a FILE.TXT too, so every path is still found; just the device under the drive
    // tells that it is another volume.
    pointVolumeAt(tree.path("first"));
    EXPECT_EQ(codeOf(services.attributes("E:\\FILE.TXT")), 15);
    EXPECT_EQ(codeOf(services.openForReading("E:\\FILE.TXT", ShareMode::DenyNone)), 15);
    EXPECT_EQ(codeOf(services.replaceContents("E:\\FILE.TXT", "saved")), 15);
    // The save must not have reached the wrong volume, where it would have overwritten a file of
    // the same name.
    EXPECT_EQ(tree.read("first/FILE.TXT"), "first");

    // Not being ready is no lasting state: with the first device back, the same services object
    // answers again.
    pointVolumeAt(other);
    EXPECT_EQ(codeOf(services.attributes("E:\\FILE.TXT")), 0);
    ::unlink((other + "/FILE.TXT").c_str());
    ::rmdir(other.c_str());
}

} // namespace
