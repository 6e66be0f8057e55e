/*
 * Checks the static functions of DirectoryContents in two ways. The fixture tests lay out files on
 * temporary drives, call start to set the current drive and directory, and compare the listing or
 * the error that comes back. Two classes derived from ForwardingFileServices change one answer
 * each and are installed through platform::SeamGuard, which brings about failures the drives would
 * not give by themselves. The tree tests need no drive: they pass in paths and names and compare
 * entries, depths and joined paths.
 */
#include "browser/BrowserFixture.h"

#include "browser/DirectoryContents.h"
#include "platform/DosError.h"
#include "support/ForwardingFileServices.h"

#include <string>

using browser::DirectoryContents;
using platform::DosError;
using platform::Text;
using Names = std::vector<Text>;
using Entry = DirectoryContents::Entry;
using Place = DirectoryContents::Place;

namespace {

// The lists' model on real temporary drives, with no widget in sight.
using DirectoryContentsTest = BrowserFixture;

TEST_F(DirectoryContentsTest, FilesAreTheOrdinaryFilesTheMaskMatchesEachOnceSortedIgnoringCase) {
    makeMixedFolder();
    start('d');
    for (const MaskCase& row : MixedFolderMasks) {
        SCOPED_TRACE(row.name);
        const auto files = DirectoryContents::files("D:\\", row.mask);
        // ASSERT rather than EXPECT, because dereferencing a result that holds an error is
        // undefined behaviour.
        ASSERT_TRUE(files.has_value());
        EXPECT_EQ(*files, row.expected);
    }
}

TEST_F(DirectoryContentsTest, SubdirectoriesAreTheVisibleOnesLoweredAndSorted) {
    makeMixedFolder();
    makeDirectory('d', "Beta");
    makeFile('d', "alpha/inner.txt");
    makeDirectory('d', "alpha/deeper");
    start('d');
    struct Row {
        const char* name;
        const char* directory;
        Names expected;
    };
    // Beta is made with a capital and expected as beta, so names come back lowered whatever the
    // drive holds. In the second row alpha contains inner.txt and deeper, and just deeper is
    // expected. The last row wants an empty list that still counts as success, not as an error.
    const Row rows[] = {
        {"the root, hidden folders and files left out", "D:\\", {"alpha", "beta", "sub.txt"}},
        {"a folder below it, by a path in other case", "d:\\ALPHA", {"deeper"}},
        {"a folder without subdirectories", "D:\\alpha\\deeper", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto subdirectories = DirectoryContents::subdirectories(row.directory);
        ASSERT_TRUE(subdirectories.has_value());
        EXPECT_EQ(*subdirectories, row.expected);
    }
}

// Listing reports the system's error for the directory; nothing is listed in its place.
TEST_F(DirectoryContentsTest, ADirectoryThatCannotBeListedGivesItsError) {
    makeDirectory('d', "here");
    start('d');
    struct Row {
        const char* name;
        const char* directory;
        DosError error;
    };
    const Row rows[] = {
        {"a missing folder", "D:\\gone", DosError::PathNotFound},
        {"a drive that does not exist", "Q:\\", DosError::InvalidDrive},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto files = DirectoryContents::files(row.directory, "*.*");
        ASSERT_FALSE(files.has_value());
        EXPECT_EQ(files.error(), row.error);
        // The same error is expected from both functions, so a caller can treat a failed file list
        // and a failed directory list alike.
        const auto subdirectories = DirectoryContents::subdirectories(row.directory);
        ASSERT_FALSE(subdirectories.has_value());
        EXPECT_EQ(subdirectories.error(), row.error);
    }
}

// Services whose listing fails for one pattern only, after the patterns before it succeeded.
class FailingPattern : public ForwardingFileServices {
public:
    FailingPattern(platform::FileServices& inner, std::string pattern)
        : ForwardingFileServices(inner), pattern_(std::move(pattern)) {}

    std::expected<std::vector<platform::DirectoryEntry>, DosError>
    listDirectory(std::string_view directory, std::string_view pattern) override {
        // The whole pattern is compared byte for byte: "*.doc" is refused, while "*.DOC" would go
        // on to the inner services. The test relies on each part of a mask arriving here as it was
        // spelled.
        if (pattern == pattern_)
            return std::unexpected(DosError::AccessDenied);
        return ForwardingFileServices::listDirectory(directory, pattern);
    }

private:
    std::string pattern_;
};

TEST_F(DirectoryContentsTest, APatternThatCannotBeListedFailsTheWholeMask) {
    makeFile('d', "a.txt");
    start('d');
    FailingPattern failing(services(), "*.doc");
    // Declared after failing, so it is destroyed first and the replaced services outlive the guard
    // that refers to them.
    platform::SeamGuard installed(platform::fileServicesSeam, failing);

    // The mask holds two patterns parted by a semicolon. "*.txt" would find a.txt, but the refusal
    // of "*.doc" has to discard that partial result.
    const auto files = DirectoryContents::files("D:\\", "*.txt;*.doc");
    ASSERT_FALSE(files.has_value()) << "the files of the first pattern are not a listing";
    EXPECT_EQ(files.error(), DosError::AccessDenied);
    // The counter-check under the same services: "*.txt" alone still succeeds, so the error above
    // came from the second pattern and not from the replacement as such.
    EXPECT_EQ(DirectoryContents::files("D:\\", "*.txt"), Names{"a.txt"});
}

// Services that cannot tell the current directory.
class NoCurrentDirectory : public ForwardingFileServices {
public:
    using ForwardingFileServices::ForwardingFileServices;

    std::expected<Text, DosError> currentDirectory(char) override {
        return std::unexpected(DosError::PathNotFound);
    }
};

TEST_F(DirectoryContentsTest, TheListsStartInTheCurrentDirectoryOrElseAtTheCurrentDrivesRoot) {
    makeDirectory('d', "Work/deep");
    makeDirectory('e', "other");
    start('d', "Work/deep");
    EXPECT_EQ(DirectoryContents::startDirectory(), "D:\\Work\\deep");

    start('e', "other");
    EXPECT_EQ(DirectoryContents::startDirectory(), "E:\\other");

    NoCurrentDirectory untold(services());
    platform::SeamGuard installed(platform::fileServicesSeam, untold);
    // Drive e is still current from the last start and just the question for its directory fails,
    // so the answer falls back to the root of e and not of d.
    EXPECT_EQ(DirectoryContents::startDirectory(), "E:\\");
}

// The directory list's entries are worked out from the directory's path alone.
TEST(DirectoryContentsTreeTest, TheRootThePathAndTheSubdirectoriesWithTheirPlaces) {
    struct Row {
        const char* name;
        const char* directory;
        Names subdirectories;
        std::vector<Entry> expected;
        int depth;
    };
    // The depth is the level of the Current entry, and subdirectories stand one level below it:
    // d:\one\two gives levels 0, 1 and 2, and x gets 3. In the last row the byte 0x5C after 0x95
    // belongs to the character and the next 0x5C is the separator, so the path has two names below
    // the root, not three.
    const Row rows[] = {
        {"a root is its own current entry",
         "c:\\",
         {"a", "b"},
         {{"c:\\", 0, Place::Current}, {"a", 1, Place::Below}, {"b", 1, Place::Below}},
         0},
        {"a root without subdirectories", "d:\\", {}, {{"d:\\", 0, Place::Current}}, 0},
        {"two levels down",
         "d:\\one\\two",
         {"x"},
         {{"d:\\", 0, Place::Above},
          {"one", 1, Place::Above},
          {"two", 2, Place::Current},
          {"x", 3, Place::Below}},
         2},
        {"a name whose second byte is a backslash stays one name",
         "d:\\\x95\\\\sub",
         {},
         {{"d:\\", 0, Place::Above}, {"\x95\\", 1, Place::Above}, {"sub", 2, Place::Current}},
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DirectoryContents::tree(row.directory, row.subdirectories), row.expected);
        EXPECT_EQ(DirectoryContents::depth(row.directory), row.depth);
    }
}

TEST(DirectoryContentsTreeTest, OpeningAnEntryAssignsItsPath) {
    // One run of indexes covers the root, the names of the path and the subdirectories. For
    // d:\one\two, indexes 0 to 2 give the path up to that entry, and 3 and 4 add a name to the
    // whole directory. An index below the run gives the root, one beyond it an empty text.
    const Names shown{"d:\\", "one", "two", "a", "b"};
    struct Row {
        const char* name;
        int index;
        Text expected;
    };
    const Row rows[] = {
        {"before the first entry: the root", -1, "d:\\"},
        {"the root", 0, "d:\\"},
        {"an entry of the path", 1, "d:\\one"},
        {"the directory itself", 2, "d:\\one\\two"},
        {"a subdirectory", 3, "d:\\one\\two\\a"},
        {"the last subdirectory", 4, "d:\\one\\two\\b"},
        {"past the entries", 5, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DirectoryContents::entryPath("d:\\one\\two", shown, row.index), row.expected);
    }
    EXPECT_EQ(DirectoryContents::entryPath("c:\\", {"c:\\", "sub"}, 1), "c:\\sub")
        << "below a root no second backslash";
}

TEST(DirectoryContentsTreeTest, ANameInADirectoryHasOneBackslashBetween) {
    struct Row {
        const char* name;
        const char* directory;
        Text expected;
    };
    // Looking at the last byte alone would take the third directory for one that already ends in a
    // separator, and the file name would be joined straight onto the folder's.
    const Row rows[] = {
        {"a root", "D:\\", "D:\\MEMO.TXT"},
        {"a folder", "D:\\WORK", "D:\\WORK\\MEMO.TXT"},
        // 0x5C as a second byte ends no path: the backslash is part of the character.
        {"a folder ending in a character with 0x5C", "D:\\\x95\\", "D:\\\x95\\\\MEMO.TXT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DirectoryContents::pathIn(row.directory, "MEMO.TXT"), row.expected);
    }
}

} // namespace
