#pragma once

#include "end_to_end/RunningProgram.h"
#include "end_to_end/XSession.h"
#include "end_to_end/XvfbDisplay.h"
#include "support/TemporaryTree.h"

#include <gtest/gtest.h>

#include <expected>
#include <optional>
#include <string>

// A point in the main window's client area, in the layout's pixels.
struct Spot {
    int x;
    int y;
};

// The middle of a control placed at left, top with the given size inside a container whose
// client area starts at containerLeft, containerTop in the window.
constexpr Spot MiddleOf(int containerLeft, int containerTop, int left, int top, int width,
                        int height) {
    return {containerLeft + left + width / 2, containerTop + top + height / 2};
}

// Where the user clicks, from the window's layout.
namespace Spots {
inline constexpr Spot HelpButton = MiddleOf(528, 32, 8, 32, 81, 33);  // BitBtn1 in GroupBox1
inline constexpr Spot CloseButton = MiddleOf(528, 32, 8, 72, 81, 33); // BitBtn2 in GroupBox1
inline constexpr Spot DelButton = MiddleOf(8, 152, 48, 16, 113, 49);  // SpeedButton2
inline constexpr Spot MoveButton = MiddleOf(8, 152, 184, 16, 105, 49);
inline constexpr Spot CopyButton = MiddleOf(8, 152, 312, 16, 113, 49);
inline constexpr Spot RunButton = MiddleOf(8, 152, 480, 16, 105, 49); // SpeedButton4
inline constexpr Spot ToField = MiddleOf(8, 8, 80, 72, 537, 33);      // Edit3 in FNB
inline constexpr Spot OkButton = MiddleOf(8, 8, 448, 144, 81, 33);    // BitBtn4 in FNB
inline constexpr Spot NotButton = MiddleOf(8, 8, 144, 144, 81, 33);
inline constexpr Spot ReadButton = MiddleOf(8, 232, 344, 16, 89, 33); // in the first editor
inline constexpr Spot SaveButton = MiddleOf(8, 232, 440, 16, 97, 33);
inline constexpr Spot FirstMemo = MiddleOf(8, 232, 8, 56, 537, 153);
inline constexpr Spot CopyToClipboard = MiddleOf(8, 232, 552, 96, 65, 33); // copy, editor 1
inline constexpr Spot PasteFromClipboard = MiddleOf(8, 232, 552, 136, 65, 33);
inline constexpr Spot ShowSecondEditor = MiddleOf(8, 232, 544, 16, 73, 33); // edon
inline constexpr Spot SecondRead = MiddleOf(8, 8, 344, 16, 89, 33);         // in editor2
inline constexpr Spot SecondSave = MiddleOf(8, 8, 440, 16, 97, 33);
inline constexpr Spot SecondMemo = MiddleOf(8, 8, 8, 56, 537, 153);
inline constexpr Spot HideSecondEditor = MiddleOf(8, 8, 544, 16, 73, 33); // edon2
inline constexpr Spot WindowSurface = {600, 12}; // the bare form, right of the labels

// Entries of the two lists, 18 pixels each below a frame of two.
constexpr Spot FileListEntry(int index) {
    return {392 + 121 / 2, 32 + 2 + 18 * index + 9};
}
constexpr Spot DirectoryListEntry(int index) {
    return {136 + 121 / 2, 32 + 2 + 18 * index + 9};
}
} // namespace Spots

// One box as the user copies it with Ctrl+C: its caption and its text, UTF-8.
struct SeenNotice {
    std::string caption;
    std::string text;
    WindowGeometry place; // where the box stood on the screen
};

// The real program on a virtual display of its own, started in a fresh folder of files, driven
// by real pointer and key events. A test is skipped with the reason when no virtual display can
// be had; the program and the display go with the fixture on every path.
class EndToEndFixture : public testing::Test {
protected:
    // The folder the program starts in; a test fills it before it calls StartProgram.
    TemporaryTree files;

    void SetUp() override;
    void TearDown() override;

    // Starts the program in files' root, or in a folder below it, and waits for its main window
    // to take the keys.
    void StartProgram(std::string_view below = {});

    // Pointer and keys on the main window. Keys wait until the window has the keyboard focus,
    // which it takes back with the first click after a box.
    void ClickAt(Spot spot);
    void DoubleClickAt(Spot spot);
    void Type(const std::string& text);
    void Key(const std::string& keys);
    void ResizeWindow(int width, int height);
    // Waits out the pause after which the program takes a new size as final; there is nothing
    // on screen to wait for when the size change shows no notice.
    void LetTheSizeSettle();

    // Puts a text (UTF-8) on the clipboard as another program would, and waits until it is
    // there; that program holds it until the fixture goes.
    void OfferOnClipboard(const std::string& text);
    // Waits until the clipboard holds exactly this text (UTF-8).
    testing::AssertionResult ClipboardHolds(const std::string& text);

    // Waits for a notice or error box, copies it with Ctrl+C, dismisses it with Enter and
    // waits until it has gone. Fails when no box shows up.
    std::expected<SeenNotice, std::string> NextNotice();
    // Where a box must stand. Under a window manager the box's frame is in the middle, and the
    // position X reports for its inside depends on the manager's decorations.
    enum class Placement { InTheMiddle, Anywhere };
    // The next box, a notice or an error box, reads exactly this text under the program's
    // caption and, unless told otherwise, stands in the middle of the screen.
    testing::AssertionResult NextNoticeReads(const std::string& text,
                                             Placement placement = Placement::InTheMiddle);

    void waitForTheKeys();

    std::optional<XvfbDisplay> display_;
    TemporaryTree home_;
    std::optional<XSession> x_;
    std::optional<ChildProcess> clipboardOwner_;
    std::optional<RunningProgram> program_;
    std::string window_;
};
