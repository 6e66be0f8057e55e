// The names the browser shows, followed by a user: beside case twins every folder opened is the
// one shown, deeper, up and for the run button; below a folder that may be entered but not
// read, the file list is read and the panel works.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"
#include "support/EnterableFolder.h"

#include <filesystem>
#include <string>

namespace {

using ShownNamesJourneys = EndToEndFixture;

// Notes where it ran, then shows it has by the file it leaves.
constexpr const char* RecordingProgram = "#!/bin/sh\n"
                                         "pwd > ran.part\n"
                                         "mv ran.part RAN.TXT\n";

TEST_F(ShownNamesJourneys, BesideATwinTheFolderShownIsOpenedLeftAndRunIn) {
    for (const char* folder : {"DIR", "dir"}) {
        files.addFolder(std::string(folder) + "/in");
        files.addFile(std::string(folder) + "/RUNME", RecordingProgram);
        std::filesystem::permissions(files.path(std::string(folder) + "/RUNME"),
                                     std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    auto workingDirectoryIs = [&](const std::string& folder) {
        return Eventually([&] { return program_->WorkingDirectory() == files.path(folder); },
                          "the working directory " + files.path(folder));
    };

    // c:\, tmp, the start folder, then "dir" (the folder DIR) and the alias of its twin.
    ASSERT_NO_FATAL_FAILURE(DoubleClickAt(Spots::DirectoryListEntry(3)));
    ASSERT_TRUE(workingDirectoryIs("DIR")) << "it is " << program_->WorkingDirectory();
    // c:\, tmp, the start folder, dir, then "in".
    ASSERT_NO_FATAL_FAILURE(DoubleClickAt(Spots::DirectoryListEntry(4)));
    ASSERT_TRUE(workingDirectoryIs("DIR/in")) << "it is " << program_->WorkingDirectory();
    ASSERT_NO_FATAL_FAILURE(DoubleClickAt(Spots::DirectoryListEntry(3)));
    ASSERT_TRUE(workingDirectoryIs("DIR")) << "it is " << program_->WorkingDirectory();

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::RunButton));
    ASSERT_TRUE(Eventually([&] { return files.exists("DIR/RAN.TXT"); }, "DIR's RUNME to run"));
    EXPECT_EQ(files.read("DIR/RAN.TXT"), files.path("DIR") + "\n");
    EXPECT_FALSE(files.exists("dir/RAN.TXT"));
}

TEST_F(ShownNamesJourneys, StartedBelowAFolderThatCannotBeListedTheFileListWorks) {
    if (*EnterableFolder::whyMeaningless())
        GTEST_SKIP() << EnterableFolder::whyMeaningless();
    files.addFile("P/child/A.TXT", "a");
    files.addFile("P/child/B.DOC", "b");
    EnterableFolder parent(files.path("P"));
    ASSERT_NO_FATAL_FAILURE(StartProgram("P/child"));

    // The list holds A.TXT and B.DOC: the first goes through the panel, with no box.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::DelButton));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::OkButton));
    ASSERT_TRUE(Eventually([&] { return !files.exists("P/child/A.TXT"); }, "A.TXT to go"));
    EXPECT_TRUE(files.exists("P/child/B.DOC"));

    // The filter chooser's "txt" reads the list again without a box: the next box is Help's.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FilterChooser));
    ASSERT_NO_FATAL_FAILURE(Key("Escape"));
    for (int step = 0; step < 4; ++step)
        ASSERT_NO_FATAL_FAILURE(Key("Down"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    ASSERT_TRUE(NextNoticeReads("ヘルプモード"));
}

} // namespace
