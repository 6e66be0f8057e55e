// The From/To panel driven by a user: choose a file, arm copy, move or del, type the
// destination, press OK or Enter, and find the files on disk as the operation left them.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"
#include "support/FileTree.h"

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

enum class Confirm { EnterInTheToField, ClickOnOk };

struct TransferCase {
    const char* name;
    Tree before;
    int chosenEntry; // in the file list, sorted with case ignored
    Spot filerButton;
    std::string to;
    Confirm confirm;
    Tree after;
};

void PrintTo(const TransferCase& row, std::ostream* out) {
    *out << row.name;
}

class TransferJourneys : public EndToEndFixture,
                         public testing::WithParamInterface<TransferCase> {};

TEST_P(TransferJourneys, TheFilesOnDiskAreAsTheOperationLeavesThem) {
    const TransferCase& row = GetParam();
    for (const auto& [name, bytes] : row.before) {
        if (name.ends_with('/'))
            files.addFolder(name.substr(0, name.size() - 1));
        else
            files.addFile(name, bytes);
    }
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(row.chosenEntry)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(row.filerButton));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
    ASSERT_NO_FATAL_FAILURE(Type(row.to));
    if (row.confirm == Confirm::EnterInTheToField)
        ASSERT_NO_FATAL_FAILURE(Key("Return"));
    else
        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::OkButton));

    EXPECT_TRUE(Eventually(
        [&] {
            // A file may come or go while the tree is read: then it is read again.
            try {
                return treeOf(files.root()) == row.after;
            } catch (const std::exception&) {
                return false;
            }
        },
        "the files " + describe(row.after)))
        << "they are " << describe(treeOf(files.root()));
    // The panel went: the next box is the Help button's, not an error.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    EXPECT_TRUE(NextNoticeReads("ヘルプモード"));
    EXPECT_EQ(program_->WorkingDirectory(), files.root());
}

INSTANTIATE_TEST_SUITE_P(
    Panel, TransferJourneys,
    testing::Values(
        // On one drive the copy renames, so the file is found under the new name only.
        TransferCase{"CopyToANewNameWithEnter",
                     {{"A.TXT", "alpha\r\n"}},
                     0,
                     Spots::CopyButton,
                     "B.TXT",
                     Confirm::EnterInTheToField,
                     {{"B.TXT", "alpha\r\n"}}},
        TransferCase{"CopyOverAnExistingFileCopiesTheBytesAndKeepsTheSource",
                     {{"A.TXT", "alpha\r\n"}, {"B.TXT", "old"}},
                     0,
                     Spots::CopyButton,
                     "B.TXT",
                     Confirm::EnterInTheToField,
                     {{"A.TXT", "alpha\r\n"}, {"B.TXT", "alpha\r\n"}}},
        TransferCase{"MoveIntoASubdirectoryWithOk",
                     {{"A.TXT", "alpha\r\n"}, {"Z.TXT", "zulu"}, {"SUB/", ""}},
                     0,
                     Spots::MoveButton,
                     "SUB",
                     Confirm::ClickOnOk,
                     {{"Z.TXT", "zulu"}, {"SUB/", ""}, {"SUB/A.TXT", "alpha\r\n"}}},
        TransferCase{"MoveTheSecondFileToANewNameInASubdirectory",
                     {{"A.TXT", "alpha"}, {"b.txt", "bravo"}, {"SUB/", ""}},
                     1,
                     Spots::MoveButton,
                     "SUB\\NEW.TXT",
                     Confirm::EnterInTheToField,
                     {{"A.TXT", "alpha"}, {"SUB/", ""}, {"SUB/NEW.TXT", "bravo"}}}),
    [](const auto& info) { return std::string(info.param.name); });

using DeleteJourneys = EndToEndFixture;

TEST_F(DeleteJourneys, OkDeletesTheChosenFileAtOnceAndTheListShowsWhatIsLeft) {
    files.addFile("A.TXT", "alpha");
    files.addFile("B.TXT", "bravo");
    files.addFile("C.TXT", "charlie");
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(1)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::DelButton));
    // Whatever the To field holds plays no part.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
    ASSERT_NO_FATAL_FAILURE(Type("A.TXT"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::OkButton));
    ASSERT_TRUE(Eventually([&] { return !files.exists("B.TXT"); }, "B.TXT to be deleted"));

    // The list was read again, so its first entry is still A.TXT and its second now C.TXT;
    // Enter in the file list presses OK while the panel is shown.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(1)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::DelButton));
    ASSERT_NO_FATAL_FAILURE(Key("Return"));
    ASSERT_TRUE(Eventually([&] { return !files.exists("C.TXT"); }, "C.TXT to be deleted"));

    EXPECT_EQ(files.names(), std::vector<std::string>{"A.TXT"});
    EXPECT_EQ(files.read("A.TXT"), "alpha");
}

TEST_F(DeleteJourneys, AReadOnlyFileStaysWithoutANoticeAndThePanelCloses) {
    files.addFile("A.TXT", "alpha");
    files.setReadOnly("A.TXT");
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::DelButton));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::OkButton));
    // Silent, and the panel is gone: the next box is the Help button's.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    ASSERT_TRUE(NextNoticeReads("ヘルプモード"));
    EXPECT_EQ(files.read("A.TXT"), "alpha");
}

using FailureJourneys = EndToEndFixture;

TEST_F(FailureJourneys, CopyWithNothingChosenShowsTheOpenErrorAndThePanelStaysArmed) {
    files.addFile("A.TXT", "alpha");
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::CopyButton));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::OkButton));
    ASSERT_TRUE(NextNoticeReads("ファイル  は開けません。"));

    // Still open and still armed: Enter in the To field tries the copy again.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
    ASSERT_NO_FATAL_FAILURE(Type("B.TXT"));
    ASSERT_NO_FATAL_FAILURE(Key("Return"));
    ASSERT_TRUE(NextNoticeReads("ファイル  は開けません。"));

    // Not closes it: where the To field was, the bare window takes the click, and help mode
    // shows that the window was clicked.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::NotButton));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    ASSERT_TRUE(NextNoticeReads("ヘルプモード"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
    ASSERT_TRUE(NextNoticeReads("すごく便利になってきました・・はずです"));
    EXPECT_EQ(files.names(), std::vector<std::string>{"A.TXT"});
    EXPECT_EQ(files.read("A.TXT"), "alpha");
}

} // namespace
