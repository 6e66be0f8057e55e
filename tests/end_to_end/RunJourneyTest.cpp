// The run button driven by a user: a program chosen in the file list starts by itself in the
// directory the list shows, and the window carries on without a box or the panel.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"

#include <filesystem>
#include <string>

namespace {

using RunJourneys = EndToEndFixture;

TEST_F(RunJourneys, RunStartsTheChosenProgramInTheDirectoryShownAndShowsNothing) {
    files.addFolder("sub");
    // Notes where it ran and what it was given, then the name of a file it made: the user's
    // evidence that the program really ran.
    files.addFile("sub/RUNME", "#!/bin/sh\n"
                               "{ pwd; echo \"$#\"; } > ran.part\n"
                               "mv ran.part RAN.TXT\n");
    std::filesystem::permissions(files.path("sub/RUNME"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    // The directory list shows c:\, tmp, the start folder, then its subdirectory.
    ASSERT_NO_FATAL_FAILURE(DoubleClickAt(Spots::DirectoryListEntry(3)));
    ASSERT_TRUE(Eventually([&] { return program_->WorkingDirectory() == files.path("sub"); },
                           "the program's working directory to be " + files.path("sub")));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::RunButton));

    ASSERT_TRUE(Eventually([&] { return files.exists("sub/RAN.TXT"); }, "RUNME to have run"));
    // Started in the directory shown, with no arguments: the parameter text is one space.
    EXPECT_EQ(files.read("sub/RAN.TXT"), files.path("sub") + "\n0\n");

    // No box came and the panel stayed hidden: the next box is the Help button's, and the run
    // button, which the panel would cover, takes the next click and explains itself.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    ASSERT_TRUE(NextNoticeReads("ヘルプモード"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::RunButton));
    ASSERT_TRUE(NextNoticeReads("リンクは　ExecuteFile(Edit2.text,\" \",Directory,SW_SHOW)"));
}

} // namespace
