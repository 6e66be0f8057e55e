/*
 * Checks how typed DOS names turn into full upper-case paths, and how the file name is taken off
 * the end of a path. Both tests walk a table of rows with non-fatal checks that print the row's
 * name, so one run shows each row that fails. Expansion depends on the current directory, which
 * has to be set first; extraction works on the text alone.
 */
#include "DosFixture.h"

#include "platform/DosPath.h"

using platform::DosPath;

namespace {

// "表" in code page 932: its second byte is "\".
const std::string Hyo = "\x95\x5C";

// FileNameExtraction uses it too, with the expected file name in expanded.
struct ExpansionCase {
    const char* name;
    std::string typed;
    std::string expanded;
};

class PathExpansion : public DosFixture {};

TEST_F(PathExpansion, FollowsTheSevenRules) {
    tree.addFolder("sub/deep");
    ASSERT_EQ(codeOf(dos.setCurrentDirectory("D:\\sub\\deep")), 0);
    // Relative rows build on this directory, so a wrong one ends the test here. It reads back in
    // lower case; the upper case in the rows comes from expansion.
    ASSERT_EQ(*dos.currentDirectory(), "D:\\sub\\deep");

    // Cuts count bytes but do not split a character: "a" and four double-byte characters make 9
    // bytes, and byte 8 is only half of the fourth, so three stay, 7 bytes in all.
    const std::vector<ExpansionCase> cases = {
        {"relative name gets the current directory", "file.txt", "D:\\SUB\\DEEP\\FILE.TXT"},
        {"drive-relative name", "D:other", "D:\\SUB\\DEEP\\OTHER"},
        {"dot dropped", ".\\a.txt", "D:\\SUB\\DEEP\\A.TXT"},
        {"dot dot drops the name before", "..\\a.txt", "D:\\SUB\\A.TXT"},
        {"never above the root", "..\\..\\..\\..\\a.txt", "D:\\A.TXT"},
        {"absolute dot dot to the root", "D:\\sub\\..", "D:\\"},
        {"drive alone is its current directory", "D:", "D:\\SUB\\DEEP\\"},
        {"lower-case drive alone", "d:", "D:\\SUB\\DEEP\\"},
        {"empty text", "", "D:\\SUB\\DEEP\\"},
        {"other drive at its root", "c:", "C:\\"},
        {"other drive relative", "c:etc", "C:\\ETC"},
        {"trailing backslash kept", "D:\\sub\\", "D:\\SUB\\"},
        {"root alone", "D:\\", "D:\\"},
        {"8 and 3 cut", "D:\\longfilename.text", "D:\\LONGFILE.TEX"},
        {"3 after every dot", "D:\\a.bcde.fghij", "D:\\A.BCD.FGH"},
        {"cut in a folder name", "D:\\directories\\x", "D:\\DIRECTOR\\X"},
        {"drive without current directory takes the root", "q:x.txt", "Q:\\X.TXT"},
        {"double-byte 0x5C is no separator", "D:\\" + Hyo + "abc\\x", "D:\\" + Hyo + "ABC\\X"},
        {"double-byte 0x5C at the end is no trailing backslash", "D:\\" + Hyo, "D:\\" + Hyo},
        {"cut keeps whole characters", "D:\\a\x82\xa0\x82\xa2\x82\xa4\x82\xa6.txt",
         "D:\\A\x82\xa0\x82\xa2\x82\xa4.TXT"},
        {"double-byte dot dot neighbour", "D:\\x\\" + Hyo + "\\..", "D:\\X"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(dos.expandPath(row.typed), row.expanded) << row.name;
}

TEST(FileNameExtraction, TakesThePartAfterTheLastSeparator) {
    // "file.txt" stays in lower case, since extraction cuts the text and does not expand it.
    const std::vector<ExpansionCase> cases = {
        {"after the last backslash", "C:\\DIR\\FILE.TXT", "FILE.TXT"},
        {"after the drive colon", "C:FILE.TXT", "FILE.TXT"},
        {"bare name", "file.txt", "file.txt"},
        {"trailing backslash", "C:\\DIR\\", ""},
        {"empty", "", ""},
        {"double-byte 0x5C is part of the name", "C:\\DIR\\" + Hyo + ".TXT", Hyo + ".TXT"},
        {"double-byte 0x5C alone", Hyo, Hyo},
        {"separator after double-byte", "C:\\" + Hyo + "\\A", "A"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(DosPath::extractFileName(row.typed), row.expanded) << row.name;
}

} // namespace
