/*
 * Checks that host files with long, foreign or clashing names can be listed and opened by 8.3
 * names, and that a DOS path leads to one host entry or to a definite error code. The
 * fixture-based tests add files straight to the host tree behind D: and then list or read them
 * through the DOS file services, so a name travels from host spelling to DOS name and back.
 * Several expected aliases are computed with DosNames::alias, which ties the listing to that
 * function. Compile-time assertions in between keep code page 932 text from being passed as a host
 * path.
 */
#include "DosFixture.h"

#include "platform/CodePage932.h"
#include "platform/private/DesktopTrash.h"
#include "platform/private/DirectoryListing.h"
#include "platform/private/DosNames.h"
#include "platform/private/DriveTable.h"
#include "platform/private/HostFolder.h"
#include "platform/private/NoReplaceRename.h"
#include "platform/private/PathResolver.h"
#include "platform/private/Replacement.h"

#include <algorithm>
#include <set>
#include <type_traits>

using platform::DosNames;

namespace {

struct NameCase {
    const char* name;
    std::string text;
    bool valid;
};

TEST(ShortNames, AreOneToEightThenOneToThree) {
    const std::vector<NameCase> cases = {
        {"upper case", "README.TXT", true},
        {"lower case", "readme.txt", true},
        {"one byte", "A", true},
        {"full length", "ABCDEFGH.IJK", true},
        {"tilde", "AB~12.TXT", true},
        {"double-byte with 0x5C second byte", "\x95\x5C.TXT", true},
        {"half-width katakana", "\xB6\xC5", true},
        {"base too long", "ABCDEFGHI", false},
        {"extension too long", "A.ABCD", false},
        {"two dots", "A.B.C", false},
        {"nothing before the dot", ".BASHRC", false},
        {"nothing after the dot", "A.", false},
        {"space", "A B", false},
        {"plus", "A+B", false},
        {"brackets", "A[1]", false},
        {"semicolon", "A;1", false},
        {"control byte", "A\x01", false},
        {"half a character", "A\x95", false},
        {"empty", "", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(DosNames::isValidShortName(row.text), row.valid) << row.name;
}

class Aliases : public DosFixture {};

// The aliases are two letters of the name, a tilde, five more characters and the extension cut to
// three, in upper case. The leading dot of .profile is dropped and makes no extension, giving
// PR~OJ22S. Names that are already valid 8.3 keep their own case.
TEST_F(Aliases, KeepShortNamesAndAliasTheRest) {
    tree.addFile("readme.txt");
    tree.addFile("Documents and Settings.txt");
    tree.addFile("caf\xC3\xA9.txt");              // "café.txt": no é in code page 932
    tree.addFile("\xE6\x97\xA5\xE6\x9C\xAC.txt"); // "日本.txt": converts, valid 8.3
    tree.addFile(".profile");

    // Literal values: aliases must not change between runs or builds.
    EXPECT_EQ(dosNames(), (std::vector<std::string>{
                              "CA~D78AE.TXT",
                              "DO~JOP4T.TXT",
                              "PR~OJ22S",
                              "readme.txt",
                              "\x93\xFA\x96\x7B.txt",
                          }));
}

// An alias may depend on the file's own name but not on its neighbours: a running number would
// shift as the other reports, which share its first letters, appear and vanish.
TEST_F(Aliases, StayWhenOtherFilesComeAndGo) {
    tree.addFile("Quarterly report.txt");
    const auto before = dosNames();
    for (int i = 0; i < 40; ++i)
        tree.addFile("Quarterly report " + std::to_string(i) + ".txt");
    auto during = dosNames();
    EXPECT_TRUE(std::ranges::find(during, before[0]) != during.end());
    for (int i = 0; i < 40; i += 2)
        tree.remove("Quarterly report " + std::to_string(i) + ".txt");
    // A second instance has seen none of the earlier listings, so finding the same alias shows
    // that it does not rest on state kept in dos.
    platform::DosFileSystem again{drivesFor(tree), platform::HostPath(tree.root())};
    auto listing = again.listDirectory("D:\\", "QU~*.*");
    ASSERT_TRUE(listing);
    EXPECT_TRUE(std::ranges::any_of(*listing, [&](auto& e) { return e.name == before[0]; }));
    // The empty string means the file was opened and held nothing; a failure would come back as
    // "error N".
    EXPECT_EQ(readThrough("D:\\" + before[0]), "");
}

// The four-letter extension rules out a valid short name for all 300 files, so each one needs an
// alias. Each file holds its own number, which later shows where an alias leads.
TEST_F(Aliases, AreUniqueAndLeadBackToTheirOwnEntry) {
    for (int i = 0; i < 300; ++i)
        tree.addFile("report number " + std::to_string(i) + ".text", std::to_string(i));
    auto names = dosNames();
    ASSERT_EQ(names.size(), 300u);
    std::set<std::string> folded;
    for (const auto& name : names) {
        EXPECT_TRUE(DosNames::isValidShortName(name)) << name;
        EXPECT_NE(name.find('~'), std::string::npos) << name;
        // With the names known to be in upper case already, the plain set below also catches two
        // that differ in case alone.
        EXPECT_EQ(platform::CodePage932::toUpper(name), name);
        folded.insert(name);
    }
    EXPECT_EQ(folded.size(), names.size());
    // Two aliases leading to the same file would read the same number twice and leave fewer than
    // 300 different contents.
    std::set<std::string> contents;
    for (const auto& name : names)
        contents.insert(readThrough("D:\\" + name));
    EXPECT_EQ(contents.size(), 300u);
}

// DOS sees one name in b.txt and B.TXT, so only one file can keep it. B is 0x42 and b is 0x62, so
// B.TXT comes first and keeps it; b.txt gets an alias although it is a valid short name itself.
TEST_F(Aliases, CaseTwinsLeaveTheNameToTheFirstByteForByte) {
    tree.addFile("b.txt", "lower");
    tree.addFile("B.TXT", "upper");
    auto names = dosNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "B.TXT");
    EXPECT_EQ(names[1], DosNames::alias(platform::HostPath("b.txt")));
    EXPECT_EQ(readThrough("D:\\b.txt"), "upper"); // the DOS name comes before a host spelling
    EXPECT_EQ(readThrough("D:\\B.Txt"), "upper"); // the DOS name, case ignored
    EXPECT_EQ(readThrough("D:\\" + names[1]), "lower");
}

// A real host file already bears the alias that the long name would get first. The real name has
// precedence, and the long name moves on to the alias for attempt 1.
TEST_F(Aliases, ClashWithAShortNameOnTheHostGoesToTheNextAttempt) {
    const std::string taken = DosNames::alias(platform::HostPath("Long name.txt"));
    tree.addFile(taken, "short");
    tree.addFile("Long name.txt", "long");
    auto names = dosNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(readThrough("D:\\" + taken), "short");
    // The order of the two names depends on the characters of the aliases, so the other one is
    // picked by comparison.
    const std::string other = names[0] == taken ? names[1] : names[0];
    EXPECT_EQ(other, DosNames::alias(platform::HostPath("Long name.txt"), 1));
    EXPECT_EQ(readThrough("D:\\" + other), "long");
}

// Content and failure share one string because readThrough reports both as text.
struct ResolutionCase {
    const char* name;
    std::string path;
    std::string result; // content, or "error N"
};

class Resolution : public DosFixture {};

// Error 3 means a folder on the way was not found, error 2 that only the last name was missing.
// SAME NAME.TXT matches two entries once case is ignored and neither exactly, so it gives error 2
// rather than a guess.
TEST_F(Resolution, ByAliasByFullNameAndNeverAmbiguously) {
    tree.addFile("Documents/Letter to Bob.txt", "letter");
    tree.addFile("Same Name.txt", "first");
    tree.addFile("same name.TXT", "second");
    tree.addFile("Only One.md", "only");
    tree.addFile("sub/inner.txt", "inner");
    // Aliases are made for one name at a time, never for a whole path. Documents has nine letters,
    // so even this folder needs one.
    const std::string folder = DosNames::alias(platform::HostPath("Documents"));
    const std::string letter = DosNames::alias(platform::HostPath("Letter to Bob.txt"));

    const std::vector<ResolutionCase> cases = {
        {"aliases all the way", "D:\\" + folder + "\\" + letter, "letter"},
        {"alias in lower case", "d:\\" + platform::CodePage932::toLower(folder) + "\\" + letter,
         "letter"},
        {"full host names", "D:\\Documents\\Letter to Bob.txt", "letter"},
        {"full host name with case ignored when unique", "D:\\documents\\LETTER TO BOB.TXT",
         "letter"},
        {"exact spelling wins over case folding", "D:\\same name.TXT", "second"},
        {"a name meaning two entries finds none", "D:\\SAME NAME.TXT", "error 2"},
        {"unique by case ignored", "D:\\only one.MD", "only"},
        {"doubled backslashes skipped", "D:\\\\sub\\\\inner.txt", "inner"},
        {"dot and dot dot", "D:\\sub\\.\\..\\sub\\inner.txt", "inner"},
        {"dot dot never above the root", "D:\\..\\..\\sub\\inner.txt", "inner"},
        {"relative to the current directory", "sub\\inner.txt", "inner"},
        {"missing folder on the way", "D:\\nothere\\inner.txt", "error 3"},
        {"missing last name", "D:\\sub\\nothere.txt", "error 2"},
        {"a file taken for a folder", "D:\\sub\\inner.txt\\x", "error 3"},
        {"a slash is no separator", "D:\\sub/inner.txt", "error 3"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(readThrough(row.path), row.result) << row.name;
}

// A code page 932 text or a DOS path handed where the file services mean a host path does not
// compile; a host path does.
using platform::HostPath;
using platform::Text;
// Convertible here means without a cast, so a host path has to be made by writing HostPath out.
static_assert(!std::is_convertible_v<Text, HostPath>);
static_assert(!std::is_convertible_v<std::string_view, HostPath>);
static_assert(!std::is_assignable_v<decltype(platform::PathResolver::Component::host)&, Text>);
static_assert(!std::is_assignable_v<decltype(platform::PathResolver::Resolved::host)&, Text>);
// The accepting check gives the refusing one its meaning: without it, a changed parameter list
// would make the Text check pass for the wrong reason.
static_assert(std::is_invocable_v<decltype(&platform::DirectoryListing::of), HostPath, Text>);
static_assert(!std::is_invocable_v<decltype(&platform::DirectoryListing::of), Text, Text>);
static_assert(std::is_invocable_v<decltype(&platform::HostFolder::names), HostPath>);
static_assert(!std::is_invocable_v<decltype(&platform::HostFolder::names), Text>);
static_assert(std::is_invocable_v<decltype(&platform::HostFolder::join), HostPath, HostPath>);
// The two arguments are refused one at a time; with Text in both places, one strict parameter
// would hide a loose one.
static_assert(!std::is_invocable_v<decltype(&platform::HostFolder::join), HostPath, Text>);
static_assert(!std::is_invocable_v<decltype(&platform::HostFolder::join), Text, HostPath>);
static_assert(!std::is_invocable_v<decltype(&platform::HostFolder::parentOf), Text>);
// Through a member pointer the object is the first argument, and passing it as const also requires
// put to be a const method.
static_assert(std::is_invocable_v<decltype(&platform::DesktopTrash::put),
                                  const platform::DesktopTrash&, HostPath>);
static_assert(!std::is_invocable_v<decltype(&platform::DesktopTrash::put),
                                   const platform::DesktopTrash&, Text>);
using Durability = platform::Replacement::Durability;
using Placement = platform::Replacement::Placement;
using Verdict = platform::PlantedLink::Verdict;
// Default arguments do not work through a function pointer, so the full list has to be spelled out
// and kept in step with the declaration.
static_assert(std::is_invocable_v<decltype(&platform::Replacement::open), HostPath, bool,
                                  std::int64_t, Durability, Placement, Verdict>);
static_assert(!std::is_invocable_v<decltype(&platform::Replacement::open), Text, bool, std::int64_t,
                                   Durability, Placement, Verdict>);
static_assert(std::is_invocable_v<decltype(&platform::NoReplaceRename::rename), int, HostPath, int,
                                  HostPath>);
static_assert(
    !std::is_invocable_v<decltype(&platform::NoReplaceRename::rename), int, Text, int, HostPath>);
static_assert(
    !std::is_invocable_v<decltype(&platform::NoReplaceRename::rename), int, HostPath, int, Text>);
// The start folder, the drives' roots and the names of a folder cross as host paths too.
static_assert(std::is_constructible_v<platform::DosFileSystem, platform::DriveTable, HostPath>);
static_assert(!std::is_constructible_v<platform::DosFileSystem, platform::DriveTable, Text>);
static_assert(std::is_constructible_v<platform::PathResolver, platform::DriveTable, HostPath>);
static_assert(!std::is_constructible_v<platform::PathResolver, platform::DriveTable, Text>);
static_assert(std::is_assignable_v<decltype(platform::Drive::hostRoot)&, HostPath>);
static_assert(!std::is_assignable_v<decltype(platform::Drive::hostRoot)&, Text>);
static_assert(std::is_invocable_v<decltype(&platform::DriveTable::driveHolding),
                                  const platform::DriveTable&, HostPath>);
static_assert(!std::is_invocable_v<decltype(&platform::DriveTable::driveHolding),
                                   const platform::DriveTable&, Text>);
static_assert(std::is_invocable_v<decltype(&platform::DriveProbe::holdsSingleFile),
                                  const platform::DriveProbe&, HostPath>);
static_assert(!std::is_invocable_v<decltype(&platform::DriveProbe::holdsSingleFile),
                                   const platform::DriveProbe&, Text>);
static_assert(std::is_constructible_v<platform::DesktopTrash, HostPath, uid_t>);
static_assert(!std::is_constructible_v<platform::DesktopTrash, Text, uid_t>);
static_assert(std::is_invocable_v<decltype(&platform::DesktopTrash::percentEncoded), HostPath>);
static_assert(!std::is_invocable_v<decltype(&platform::DesktopTrash::percentEncoded), Text>);
static_assert(std::is_invocable_v<decltype(&platform::DirectoryListing::attributeWord), HostPath,
                                  const struct stat&>);
static_assert(!std::is_invocable_v<decltype(&platform::DirectoryListing::attributeWord), Text,
                                   const struct stat&>);
static_assert(std::is_invocable_v<decltype(&platform::DirectoryListing::danglingWord), HostPath>);
static_assert(!std::is_invocable_v<decltype(&platform::DirectoryListing::danglingWord), Text>);
using FolderNames =
    std::invoke_result_t<decltype(&platform::HostFolder::names), HostPath>::value_type;
// The result of names wraps its list, and value_type takes the list's type out of the wrapper; the
// elements are what matters here.
static_assert(std::is_assignable_v<std::vector<HostPath>&, FolderNames>);
static_assert(!std::is_assignable_v<std::vector<Text>&, FolderNames>);
static_assert(std::is_invocable_v<decltype(&DosNames::alias), HostPath, unsigned>);
static_assert(!std::is_invocable_v<decltype(&DosNames::alias), Text, unsigned>);
static_assert(std::is_invocable_v<decltype(&DosNames::assign), std::vector<HostPath>>);
static_assert(!std::is_invocable_v<decltype(&DosNames::assign), std::vector<Text>>);
// Only the folder's entries have to be host paths; the name being looked for is plain bytes.
static_assert(
    std::is_invocable_v<decltype(&DosNames::find), std::string_view, std::vector<HostPath>>);
static_assert(!std::is_invocable_v<decltype(&DosNames::find), std::string_view, std::vector<Text>>);

// The last name need not exist: NEW.TXT is never created, yet its path is given with its case kept
// and its code page 932 bytes turned into UTF-8. An alias of an existing entry gives that entry's
// real name instead.
TEST_F(Resolution, HostPathOfANewNameIsItsUtf8Spelling) {
    tree.addFolder("Documents");
    EXPECT_EQ(dos.hostPath("D:\\Documents\\NEW.TXT")->bytes(), tree.path("Documents/NEW.TXT"));
    EXPECT_EQ(dos.hostPath("D:\\\x93\xFA\x96\x7B.txt")->bytes(),
              tree.path("\xE6\x97\xA5\xE6\x9C\xAC.txt"));
    EXPECT_EQ(dos.hostPath("D:\\" + DosNames::alias(platform::HostPath("Documents")))->bytes(),
              tree.path("Documents"));
    // This name matches no entry and is too long and spaced for 8.3, so it has no host spelling
    // and the code is 3.
    EXPECT_EQ(codeOf(dos.hostPath("D:\\Not a short name.txt")), 3);
}

} // namespace
