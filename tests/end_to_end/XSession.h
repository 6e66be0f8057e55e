#pragma once

#include "end_to_end/ChildProcess.h"
#include "end_to_end/RunCommand.h"

#include <expected>
#include <optional>
#include <string>
#include <vector>

// A window's place on the screen and its size, in pixels.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What a user does and sees on one X display, through xdotool and xsel: real pointer and key
// events from the X test extension, the windows shown with their titles, the clipboard.
// Positions given for a window are relative to its top-left corner.
class XSession {
public:
    explicit XSession(std::string display);

    // The tools the session needs that are not on PATH.
    static std::vector<std::string> MissingTools();
    // True when the tool is in one of the folders the session searches for its tools.
    static bool IsInstalled(const std::string& tool);
    // The folders searched for tools, as a PATH value.
    static const char* SearchPath();

    // The mapped windows whose title is exactly this text (xdotool's own search ignores case).
    std::vector<std::string> VisibleWindowsTitled(const std::string& title) const;
    std::optional<WindowGeometry> Geometry(const std::string& window) const;
    // The window with the frame a window manager put around it (needs xwininfo and xprop);
    // nothing while the manager has not said how large its frame is.
    std::optional<WindowGeometry> FrameGeometry(const std::string& window) const;
    // The value of a property of the window as xprop prints it after "=" (atoms by name,
    // numbers in the property's own format); nothing when the window does not have it.
    std::optional<std::string> Property(const std::string& window, const std::string& name) const;
    // The window this one is transient for (WM_TRANSIENT_FOR), as a decimal id as xdotool gives
    // ids; nothing when it names none.
    std::optional<std::string> TransientFor(const std::string& window) const;
    // The window that has the keyboard focus, empty when none can be told.
    std::string FocusedWindow() const;

    // A left click, or a double click, at a position in the window.
    CommandResult Click(const std::string& window, int x, int y) const;
    CommandResult DoubleClick(const std::string& window, int x, int y) const;
    // Keys by their X names, such as "Return" or "ctrl+c", to the focused window.
    CommandResult Key(const std::string& keys) const;
    // Types an ASCII text into the focused window.
    CommandResult Type(const std::string& text) const;
    // Gives the window a new size, as a border drag would.
    CommandResult Resize(const std::string& window, int width, int height) const;
    // Asks the window manager to minimise the window, or to show it again and give it the keys
    // (both need a window manager).
    CommandResult Minimize(const std::string& window) const;
    CommandResult Activate(const std::string& window) const;
    // True once a window manager that follows the desktop conventions runs on the display.
    bool HasWindowManager() const;

    // The clipboard's text (UTF-8), nothing while no one holds it.
    std::optional<std::string> ClipboardText() const;
    // Leaves the clipboard without owner, so the next text on it is told from the last one.
    CommandResult ClearClipboard() const;
    // Puts the text (UTF-8) of a file on the clipboard, as another program would: the returned
    // process holds it until it is killed or another takes the clipboard.
    std::expected<ChildProcess, std::string> OfferOnClipboard(const std::string& textFile) const;

    // Saves a picture of the whole screen (needs ImageMagick's import).
    CommandResult Screenshot(const std::string& file) const;

private:
    CommandResult run(const std::vector<std::string>& arguments) const;

    std::vector<std::string> environment_;
};
