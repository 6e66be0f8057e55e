// The window under a window manager, as on a desktop: Alt+F4 closes it in either mode,
// minimising and restoring it change nothing the program reports, and a notice stands in the
// middle of the screen with only a close button of its own.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"
#include "end_to_end/WindowManager.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace {

class WindowManagerJourneys : public EndToEndFixture {
protected:
    void SetUp() override {
        EndToEndFixture::SetUp();
        if (IsSkipped())
            return;
        auto started = WindowManager::Start(display_->Name(), home_.root(), home_.path("wm.log"));
        if (!started)
            GTEST_SKIP() << "no window manager: " << started.error();
        windowManager_.emplace(std::move(*started));
    }
    void TearDown() override {
        EndToEndFixture::TearDown();
        windowManager_.reset();
    }

    bool mainWindowShown() const { return !x_->VisibleWindowsTitled("veKO74").empty(); }

    std::optional<WindowManager> windowManager_;
};

TEST_F(WindowManagerJourneys, AltF4ClosesTheWindowWithCodeZeroEvenInHelpMode) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    ASSERT_TRUE(NextNoticeReads("ヘルプモード", Placement::Anywhere));

    // Only the close button asks about help mode; the window manager's close does not.
    ASSERT_NO_FATAL_FAILURE(Key("alt+F4"));
    const auto code = program_->WaitForExit(std::chrono::seconds(20));
    ASSERT_TRUE(code.has_value()) << "the program still runs after Alt+F4";
    EXPECT_EQ(*code, 0);
}

TEST_F(WindowManagerJourneys, MinimisingAndRestoringShowNoNoticeAfterTheFileListWasClicked) {
    files.addFile("A.TXT", "alpha");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    LetTheSizeSettle();
    // The file list is touched, so a real change of size would now show a notice.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));

    ASSERT_EQ(x_->Minimize(window_).exitCode, 0);
    ASSERT_TRUE(Eventually([&] { return !mainWindowShown(); }, "the window to be minimised"));
    ASSERT_EQ(x_->Activate(window_).exitCode, 0);
    ASSERT_TRUE(Eventually([&] { return mainWindowShown(); }, "the window to be shown again"));
    ASSERT_NO_FATAL_FAILURE(waitForTheKeys());
    LetTheSizeSettle();

    // No box came: the next one is the Help button's.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    ASSERT_TRUE(NextNoticeReads("ヘルプモード", Placement::Anywhere));
    EXPECT_FALSE(program_->WaitForExit(std::chrono::milliseconds(0)).has_value());
}

// The first visible window of this caption, once its frame stands in the middle of the screen.
testing::AssertionResult frameInTheMiddle(const XSession& x, const std::string& caption) {
    std::string box;
    if (!Eventually(
            [&] {
                const auto boxes = x.VisibleWindowsTitled(caption);
                if (!boxes.empty())
                    box = boxes.front();
                return !boxes.empty();
            },
            "the box"))
        return testing::AssertionFailure() << "no box came";
    std::optional<WindowGeometry> frame;
    if (Eventually(
            [&] {
                frame = x.FrameGeometry(box);
                return frame && std::abs(2 * frame->x + frame->width - XvfbDisplay::Width) <= 1 &&
                       std::abs(2 * frame->y + frame->height - XvfbDisplay::Height) <= 1;
            },
            "the box's frame in the middle of the screen"))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << (frame ? "the frame stands at " + std::to_string(frame->x) + ", " +
                           std::to_string(frame->y) + ", " + std::to_string(frame->width) + " x " +
                           std::to_string(frame->height)
                     : std::string("no frame was reported"));
}

TEST_F(WindowManagerJourneys, ANoticeStandsWithItsFrameInTheMiddleOfTheScreen) {
    if (!XSession::IsInstalled("xwininfo") || !XSession::IsInstalled("xprop"))
        GTEST_SKIP() << "the frame of a box is read with xwininfo and xprop (x11-utils)";
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));
    EXPECT_TRUE(frameInTheMiddle(*x_, "veko74"));
    EXPECT_TRUE(NextNoticeReads("ヘルプモード", Placement::Anywhere));
}

// A notice belongs to the main window, as the progress box does, not to the program's window
// group: window managers that refuse the group form would leave it free-standing.
TEST_F(WindowManagerJourneys, ANoticeIsTransientForTheMainWindow) {
    if (!XSession::IsInstalled("xprop"))
        GTEST_SKIP() << "the owner of a box is read with xprop (x11-utils)";
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));

    std::optional<std::string> owner;
    ASSERT_TRUE(Eventually(
        [&] {
            const auto boxes = x_->VisibleWindowsTitled("veko74");
            if (boxes.empty())
                return false;
            owner = x_->TransientFor(boxes.front());
            return owner.has_value();
        },
        "the notice with the window it is transient for"));
    EXPECT_EQ(*owner, window_);
    EXPECT_TRUE(NextNoticeReads("ヘルプモード", Placement::Anywhere));
}

// The box of a long copy stands where the notices stand.
TEST_F(WindowManagerJourneys, TheProgressBoxStandsWithItsFrameInTheMiddleOfTheScreen) {
    if (!XSession::IsInstalled("xwininfo") || !XSession::IsInstalled("xprop"))
        GTEST_SKIP() << "the frame of a box is read with xwininfo and xprop (x11-utils)";
    // A sparse source far larger than the copy gets through, read as from a slow medium.
    files.addFile("BIG.BIN");
    ASSERT_EQ(::truncate(files.path("BIG.BIN").c_str(), off_t{64} << 30), 0);
    files.addFile("DEST.BIN", "former");
    readLargeFilesSlowly_ = true;
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(StartCopyTo("dest.bin"));

    EXPECT_TRUE(frameInTheMiddle(*x_, "veko74"));
    ASSERT_EQ(x_->Key("Escape").exitCode, 0);
    ASSERT_TRUE(Eventually([&] { return x_->VisibleWindowsTitled("veko74").empty(); },
                           "the progress box to go"));
    EXPECT_EQ(files.read("DEST.BIN"), "former");
}

// The box tells the window manager it may be moved and closed, not minimised, maximised or
// resized; the manager then offers neither maximising nor resizing. Openbox keeps minimising
// for every window whatever it is told, so that is not asked of it.
TEST_F(WindowManagerJourneys, ANoticeAsksOnlyToBeMovedAndClosed) {
    if (!XSession::IsInstalled("xprop"))
        GTEST_SKIP() << "the hints of a box are read with xprop (x11-utils)";
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::HelpButton));

    std::string box;
    std::optional<std::string> allowed;
    ASSERT_TRUE(Eventually(
        [&] {
            const auto boxes = x_->VisibleWindowsTitled("veko74");
            if (boxes.empty())
                return false;
            box = boxes.front();
            allowed = x_->Property(box, "_NET_WM_ALLOWED_ACTIONS");
            return allowed.has_value();
        },
        "the notice with the actions its window manager allows"));
    EXPECT_NE(allowed->find("_NET_WM_ACTION_CLOSE"), std::string::npos) << *allowed;
    EXPECT_NE(allowed->find("_NET_WM_ACTION_MOVE"), std::string::npos) << *allowed;
    for (const char* refused :
         {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        EXPECT_EQ(allowed->find(refused), std::string::npos) << refused << " in " << *allowed;

    // "flags, functions, decorations, input mode, status", as Motif window managers read them.
    const std::optional<std::string> motif = x_->Property(box, "_MOTIF_WM_HINTS");
    ASSERT_TRUE(motif.has_value());
    std::istringstream fields(*motif);
    unsigned long flags = 0, functions = 0, decorations = 0;
    char comma = 0;
    fields >> std::hex >> flags >> comma >> functions >> comma >> decorations;
    ASSERT_TRUE(fields) << *motif;
    const unsigned long Functions = 0x1, Decorations = 0x2, All = 0x1, Minimise = 0x8,
                        Maximise = 0x10, Close = 0x20, MinimiseButton = 0x20, MaximiseButton = 0x40;
    ASSERT_TRUE(flags & Functions) << *motif;
    EXPECT_FALSE(functions & (All | Minimise | Maximise)) << *motif;
    EXPECT_TRUE(functions & Close) << *motif;
    if (flags & Decorations) {
        EXPECT_FALSE(decorations & (All | MinimiseButton | MaximiseButton)) << *motif;
    }
    EXPECT_TRUE(NextNoticeReads("ヘルプモード", Placement::Anywhere));
}

} // namespace
