#pragma once

#include "app/LayoutTable.h"
#include "end_to_end/RunningProgram.h"
#include "end_to_end/XSession.h"
#include "end_to_end/XvfbDisplay.h"
#include "support/TemporaryTree.h"

#include <gtest/gtest.h>

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A point in the main window's client area, in the layout's pixels.
struct Spot {
    int x;
    int y;
};

// The middle of the layout's control of this name, in the window's client area.
constexpr Spot MiddleOf(std::string_view name) {
    const LayoutTable::Rectangle place = LayoutTable::PlaceInWindow(name);
    return {place.left + place.width / 2, place.top + place.height / 2};
}

// Where the user clicks, from the window's layout.
namespace Spots {
inline constexpr Spot FilterChooser = MiddleOf("FilterComboBox1");
inline constexpr Spot HelpButton = MiddleOf("BitBtn1");
inline constexpr Spot CloseButton = MiddleOf("BitBtn2");
inline constexpr Spot DelButton = MiddleOf("SpeedButton2");
inline constexpr Spot MoveButton = MiddleOf("SpeedButton3");
inline constexpr Spot CopyButton = MiddleOf("SpeedButton1");
inline constexpr Spot RunButton = MiddleOf("SpeedButton4");
inline constexpr Spot ToField = MiddleOf("Edit3");
inline constexpr Spot OkButton = MiddleOf("BitBtn4");
inline constexpr Spot NotButton = MiddleOf("BitBtn5");
inline constexpr Spot ReadButton = MiddleOf("read"); // in the first editor
inline constexpr Spot SaveButton = MiddleOf("save");
inline constexpr Spot FirstMemo = MiddleOf("Memo1");
inline constexpr Spot CopyToClipboard = MiddleOf("copy");
inline constexpr Spot PasteFromClipboard = MiddleOf("paste");
inline constexpr Spot ShowSecondEditor = MiddleOf("edon");
inline constexpr Spot SecondRead = MiddleOf("read2"); // in editor2
inline constexpr Spot SecondSave = MiddleOf("save2");
inline constexpr Spot SecondMemo = MiddleOf("Memo2");
inline constexpr Spot HideSecondEditor = MiddleOf("edon2");
inline constexpr Spot WindowSurface = {600, 12}; // the bare form, right of the labels

// The middle of an entry of a list, below the list's frame of two pixels.
constexpr Spot EntryOf(std::string_view list, int index) {
    const LayoutTable::Rectangle place = LayoutTable::PlaceInWindow(list);
    return {place.left + place.width / 2,
            place.top + 2 + LayoutTable::ItemHeight * index + LayoutTable::ItemHeight / 2};
}
constexpr Spot FileListEntry(int index) {
    return EntryOf("FileListBox1", index);
}
constexpr Spot DirectoryListEntry(int index) {
    return EntryOf("DirectoryListBox1", index);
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
    // Starts the program in any host folder, such as one on a test medium, with a folder of
    // programs (the desktop's opener, say) searched first on its PATH when one is given.
    void StartProgramIn(const std::string& hostFolder, const std::string& programsFirst = {});

    // Pointer and keys on the main window. Keys wait until the window has the keyboard focus,
    // which it takes back with the first click after a box.
    void ClickAt(Spot spot);
    void DoubleClickAt(Spot spot);
    void Type(const std::string& text);
    void Key(const std::string& keys);
    void ResizeWindow(int width, int height);
    // Chooses the first file of the list, arms copy and sends it to the name typed, as the user
    // does.
    void StartCopyTo(const std::string& to);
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

    // True while the program holds the file (a name in files) open.
    bool HoldsOpen(const std::string& name) const;

    // Set before StartProgram: further environment for the program, and whether it reads very
    // large files as from a slow medium (so that a copy of a large sparse file lasts seconds
    // without filling the disk).
    std::vector<std::string> programEnvironment_;
    bool readLargeFilesSlowly_ = false;
    // Set before StartProgram: the program stops itself (SIGSTOP) at a write to a file, as the
    // environment's VEKO74_HOLD_AT_WRITE_TO and VEKO74_HOLD_AFTER_SYNC say (held_write/).
    bool holdAtAWrite_ = false;
    // Run once the program's process stands in its working folder and before the program
    // itself starts, if set (a medium made to stop answering then).
    std::function<void()> beforeTheProgramStarts_;
    // Whether StartProgram gives the main window the keys (a box that comes at once takes them).
    bool takeTheKeysAtStart_ = true;

    std::optional<XvfbDisplay> display_;
    TemporaryTree home_;
    std::optional<XSession> x_;
    std::optional<ChildProcess> clipboardOwner_;
    std::optional<RunningProgram> program_;
    std::string window_;
};
