// The window as a whole: the close button, help mode, and the notice a resize shows once the
// file list has been clicked.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"

#include <chrono>

namespace {

using WindowJourneys = EndToEndFixture;

TEST_F(WindowJourneys, TheWindowComesUpWhereTheLayoutPutsItAndItsCloseButtonEndsWithCodeZero) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // With no window manager there is no frame: the client area stands at the outer corner.
    const auto geometry = x_->Geometry(window_);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->x, 1);
    EXPECT_EQ(geometry->y, 146);
    EXPECT_EQ(geometry->width, 640);
    EXPECT_EQ(geometry->height, 227);

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::CloseButton));
    const auto code = program_->WaitForExit(std::chrono::seconds(20));
    ASSERT_TRUE(code.has_value()) << "the program still runs after the close button";
    EXPECT_EQ(*code, 0);
}

TEST_F(WindowJourneys, HelpModeExplainsInsteadOfActingUntilItIsSwitchedOff) {
    files.addFile("A.TXT", "alpha");
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    ASSERT_TRUE(NextNoticeReads("ヘルプモード"));

    // The close button only explains itself, and the program runs on.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::CloseButton));
    ASSERT_TRUE(NextNoticeReads("通常モードでｖｅＫＯ７4を終了させます"));
    EXPECT_FALSE(program_->WaitForExit(std::chrono::milliseconds(0)).has_value());

    // A chosen file and the del button: the notice, and no panel to delete it with.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_TRUE(NextNoticeReads("リンク方法は　FilterCombobox1.filelist:= filelistBox1"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::DelButton));
    ASSERT_TRUE(NextNoticeReads("リンクは　DeleteFile(Filename)"));
    // No panel came up: where its To field would be, the bare window explains itself.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
    ASSERT_TRUE(NextNoticeReads("すごく便利になってきました・・はずです"));
    EXPECT_EQ(files.read("A.TXT"), "alpha");

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    ASSERT_TRUE(NextNoticeReads("通常モード"));

    // Back in normal mode the close button closes.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::CloseButton));
    const auto code = program_->WaitForExit(std::chrono::seconds(20));
    ASSERT_TRUE(code.has_value()) << "the program still runs after the close button";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(files.read("A.TXT"), "alpha");
}

TEST_F(WindowJourneys, AResizeShowsItsNoticeOnlyOnceTheFileListWasClicked) {
    files.addFile("A.TXT", "alpha");
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    // Untouched: a new size shows nothing, so the next box is the Help button's.
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 300));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    ASSERT_TRUE(NextNoticeReads("ヘルプモード"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    ASSERT_TRUE(NextNoticeReads("通常モード"));
    LetTheSizeSettle();

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    ASSERT_TRUE(NextNoticeReads("きゃあ～～"));

    // Once: the next box is again the Help button's.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    ASSERT_TRUE(NextNoticeReads("ヘルプモード"));
}

} // namespace
