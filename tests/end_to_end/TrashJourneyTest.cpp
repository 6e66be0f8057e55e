// del and OK put the chosen file into the desktop's trash of the user running the program, where
// the desktop's file manager finds it with its info file and can restore it.

#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

using TrashJourney = EndToEndFixture;

TEST_F(TrashJourney, DelAndOkPutTheFileIntoTheHomeTrashWithItsInfoFile) {
    files.addFile("A.TXT", "alpha");
    files.addFile("B.TXT", "bravo");
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(1)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::DelButton));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::OkButton));
    ASSERT_TRUE(Eventually([&] { return !files.exists("B.TXT"); }, "B.TXT to be deleted"));

    // The program is given HOME alone, so its trash is the one under HOME's data folder; the
    // temporary folders' names need no percent-encoding.
    const std::string trash = home_.path(".local/share/Trash");
    EXPECT_EQ(contentOf(trash + "/files/B.TXT"), "bravo");
    const std::string info = contentOf(trash + "/info/B.TXT.trashinfo");
    const std::regex expected("\\[Trash Info\\]\nPath=" + files.path("B.TXT") +
                              "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    EXPECT_TRUE(std::regex_match(info, expected)) << info;
    EXPECT_EQ(files.names(), std::vector<std::string>{"A.TXT"});
    EXPECT_EQ(files.read("A.TXT"), "alpha");
}

// A move that has to copy (onto an existing file, as across drives) frees its source for good:
// the trash stays empty, since the file was never deleted.
TEST_F(TrashJourney, AMoveThatCopiesLeavesTheTrashEmpty) {
    files.addFile("A.TXT", "alpha");
    files.addFile("OLD.TXT", "old");
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::MoveButton));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
    ASSERT_NO_FATAL_FAILURE(Type("old.txt"));
    ASSERT_NO_FATAL_FAILURE(Key("Return"));
    ASSERT_TRUE(Eventually([&] { return !files.exists("A.TXT"); }, "A.TXT to be moved"));

    EXPECT_EQ(files.names(), std::vector<std::string>{"OLD.TXT"});
    EXPECT_EQ(files.read("OLD.TXT"), "alpha");
    std::error_code error;
    EXPECT_FALSE(std::filesystem::exists(home_.path(".local/share/Trash"), error))
        << "the moved file's source went into the trash";
}

} // namespace
