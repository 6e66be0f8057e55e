// The browser driven by a user: the directory list opens with Enter or a double click and the
// program's working directory follows; a filter chosen with the keys narrows the file list.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"

#include <string>
#include <vector>

namespace {

using BrowserJourneys = EndToEndFixture;

TEST_F(BrowserJourneys, TheWorkingDirectoryFollowsTheDirectoryOpened) {
    files.addFolder("sub");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_EQ(program_->WorkingDirectory(), files.root());

    // A single click only highlights; Enter opens the highlighted entry.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::DirectoryListEntry(3)));
    ASSERT_NO_FATAL_FAILURE(Key("Return"));
    ASSERT_TRUE(Eventually([&] { return program_->WorkingDirectory() == files.path("sub"); },
                           "the working directory " + files.path("sub")))
        << "it is " << program_->WorkingDirectory();

    // Now c:\, tmp, the start folder and sub: a double click on tmp goes up two steps.
    ASSERT_NO_FATAL_FAILURE(DoubleClickAt(Spots::DirectoryListEntry(1)));
    ASSERT_TRUE(Eventually([&] { return program_->WorkingDirectory() == "/tmp"; },
                           "the working directory /tmp"))
        << "it is " << program_->WorkingDirectory();
}

TEST_F(BrowserJourneys, AFilterChosenWithTheKeysNarrowsTheFileList) {
    files.addFile("A.DOC", "doc");
    files.addFile("B.TXT", "text");
    files.addFile("C.TXT", "more text");
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    // The chooser opens its list on the click; Esc closes it and leaves the focus there, and
    // each Down chooses the next filter: doc, htm, pas, txt.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FilterChooser));
    ASSERT_NO_FATAL_FAILURE(Key("Escape"));
    for (int step = 0; step < 4; ++step)
        ASSERT_NO_FATAL_FAILURE(Key("Down"));

    // The first entry is now B.TXT: delete it through the panel.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::DelButton));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::OkButton));
    ASSERT_TRUE(Eventually([&] { return !files.exists("B.TXT"); }, "B.TXT to be deleted"))
        << "left: " << testing::PrintToString(files.names());
    EXPECT_EQ(files.names(), (std::vector<std::string>{"A.DOC", "C.TXT"}));
}

} // namespace
