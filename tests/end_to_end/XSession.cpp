/*
 * Turns questions and actions on one X display into runs of small command-line tools, and parses
 * what they print. Calls made through the private run method wait for their tool to end and get
 * its exit code and output. The queries among them return typed values, or nothing when the tool
 * fails or its output lacks an expected part, while the actions hand the raw result back to the
 * caller. The only state is the environment built in the constructor, so window ids travel between
 * calls as the decimal text that xdotool prints. Offering text on the clipboard is the exception:
 * it starts a process that outlives the call.
 */
#include "end_to_end/XSession.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// One list serves both as the PATH given to the tools and as the folders IsInstalled looks in, so
// a change here moves both together.
const char* const ToolFolders = "/usr/local/bin:/usr/bin:/bin";

// Only newlines at the end go. Spaces stay, because window titles are compared exactly after this.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace

XSession::XSession(std::string display)
    : environment_{"DISPLAY=" + display, std::string("PATH=") + ToolFolders} {}

const char* XSession::SearchPath() {
    return ToolFolders;
}

// Looks for an executable in the fixed folders and not in the caller's own PATH, so a tool
// installed elsewhere counts as absent.
bool XSession::IsInstalled(const std::string& tool) {
    std::istringstream folders(ToolFolders);
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (::access((folder + "/" + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::vector<std::string> XSession::MissingTools() {
    std::vector<std::string> missing;
    // Tools that only some calls need, such as xprop and xwininfo, are not in this list; callers
    // check those with IsInstalled.
    for (const char* tool : {"Xvfb", "xdotool", "xsel"})
        if (!IsInstalled(tool))
            missing.push_back(tool);
    return missing;
}

CommandResult XSession::run(const std::vector<std::string>& arguments) const {
    return RunCommand(arguments, environment_);
}

std::vector<std::string> XSession::VisibleWindowsTitled(const std::string& title) const {
    std::vector<std::string> found;
    // The pattern "." matches any title with at least one character, so the exact comparison is
    // left to the loop. A search that finds nothing prints no ids and gives an empty result.
    std::istringstream windows(run({"xdotool", "search", "--onlyvisible", "--name", "."}).output);
    std::string window;
    // A window can vanish between the search and the question for its name; the failed exit code
    // then drops it instead of ending the search.
    while (windows >> window)
        if (const CommandResult name = run({"xdotool", "getwindowname", window});
            name.exitCode == 0 && trimmed(name.output) == title)
            found.push_back(window);
    return found;
}

std::optional<WindowGeometry> XSession::Geometry(const std::string& window) const {
    const CommandResult result = run({"xdotool", "getwindowgeometry", "--shell", window});
    if (result.exitCode != 0)
        return std::nullopt;
    WindowGeometry geometry;
    std::istringstream lines(result.output);
    std::string line;
    int seen = 0;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        // A line such as "WIDTH=640" splits into the name "WIDTH" and the value 640. Names other
        // than these four select no field and are passed over.
        int* field = name == "X"        ? &geometry.x
                     : name == "Y"      ? &geometry.y
                     : name == "WIDTH"  ? &geometry.width
                     : name == "HEIGHT" ? &geometry.height
                                        : nullptr;
        if (field != nullptr) {
            *field = value;
            ++seen;
        }
    }
    // All four values must have come, or a partly filled geometry would pass its zeros off as a
    // real position or size.
    if (seen != 4)
        return std::nullopt;
    return geometry;
}

std::optional<WindowGeometry> XSession::FrameGeometry(const std::string& window) const {
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const CommandResult extents = run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"});
    const auto equals = extents.output.find('=');
    if (extents.exitCode != 0 || equals == std::string::npos)
        return std::nullopt;
    // The order is left, right, top, bottom, as the property stores them, and not clockwise.
    int left = 0, right = 0, top = 0, bottom = 0;
    if (std::sscanf(extents.output.c_str() + equals + 1, " %d , %d , %d , %d", &left, &right, &top,
                    &bottom) != 4)
        return std::nullopt;
    // The inside's place on the screen, whatever windows the manager put it in.
    const CommandResult info = run({"xwininfo", "-id", window});
    if (info.exitCode != 0)
        return std::nullopt;
    WindowGeometry inside;
    int seen = 0;
    std::istringstream lines(info.output);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // xwininfo indents its lines, so the name starts at the first character that is not a
        // space. The colon found above guarantees there is one.
        const auto first = line.find_first_not_of(' ');
        const std::string name = line.substr(first, colon - first);
        const int value = std::atoi(line.c_str() + colon + 1);
        int* field = name == "Absolute upper-left X"   ? &inside.x
                     : name == "Absolute upper-left Y" ? &inside.y
                     : name == "Width"                 ? &inside.width
                     : name == "Height"                ? &inside.height
                                                       : nullptr;
        if (field != nullptr) {
            *field = value;
            ++seen;
        }
    }
    if (seen != 4)
        return std::nullopt;
    // The frame grows outward from the inside: with the inside at 100, 80 sized 300 x 120 and
    // extents 1, 1, 20, 5, the result is 99, 60 sized 302 x 145.
    return WindowGeometry{inside.x - left, inside.y - top, inside.width + left + right,
                          inside.height + top + bottom};
}

std::optional<std::string> XSession::Property(const std::string& window,
                                              const std::string& name) const {
    // "NAME(TYPE) = VALUE", or "NAME:  not found."
    const CommandResult result = run({"xprop", "-id", window, name});
    // The separator is searched with its spaces, and the three characters are skipped below so
    // that the value starts clean.
    const auto equals = result.output.find(" = ");
    if (result.exitCode != 0 || equals == std::string::npos)
        return std::nullopt;
    return trimmed(result.output.substr(equals + 3));
}

std::optional<std::string> XSession::TransientFor(const std::string& window) const {
    // xprop prints a window property as "# 0x..." after a colon; a format of its own gives the
    // bare number after " = ".
    const CommandResult result =
        run({"xprop", "-id", window, "-f", "WM_TRANSIENT_FOR", "32x", " = $0", "WM_TRANSIENT_FOR"});
    const auto equals = result.output.find(" = ");
    if (result.exitCode != 0 || equals == std::string::npos)
        return std::nullopt;
    const std::string value = trimmed(result.output.substr(equals + 3));
    char* end = nullptr;
    // Base 16 accepts the "0x" prefix, so "0x1400007" becomes "20971527", which compares equal to
    // an id from xdotool. Text without a number, or the id 0 that X uses for no window, counts as
    // no owner.
    const unsigned long id = std::strtoul(value.c_str(), &end, 16);
    if (end == value.c_str() || id == 0)
        return std::nullopt;
    return std::to_string(id);
}

std::string XSession::FocusedWindow() const {
    const CommandResult result = run({"xdotool", "getwindowfocus"});
    return result.exitCode == 0 ? trimmed(result.output) : std::string();
}

CommandResult XSession::Click(const std::string& window, int x, int y) const {
    // Moving and clicking are chained in one xdotool run, so no second process has to start
    // between them. Button 1 is the left one.
    return run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y),
                "click", "1"});
}

CommandResult XSession::DoubleClick(const std::string& window, int x, int y) const {
    // The X server stamps both clicks, so the program sees them 80 ms apart however busy it is.
    return run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y),
                "click", "--repeat", "2", "--delay", "80", "1"});
}

CommandResult XSession::Key(const std::string& keys) const {
    return run({"xdotool", "key", keys});
}

CommandResult XSession::Type(const std::string& text) const {
    return run({"xdotool", "type", "--delay", "40", text});
}

CommandResult XSession::Resize(const std::string& window, int width, int height) const {
    return run({"xdotool", "windowsize", window, std::to_string(width), std::to_string(height)});
}

CommandResult XSession::Minimize(const std::string& window) const {
    // With --sync xdotool waits for the window to change state before it exits, so this call can
    // block.
    return run({"xdotool", "windowminimize", "--sync", window});
}

CommandResult XSession::Activate(const std::string& window) const {
    return run({"xdotool", "windowactivate", "--sync", window});
}

bool XSession::HasWindowManager() const {
    // The current desktop is a property the window manager keeps on the root window.
    return run({"xdotool", "get_desktop"}).exitCode == 0;
}

std::optional<std::string> XSession::ClipboardText() const {
    const CommandResult result = run({"xsel", "--clipboard", "--output"});
    // An empty text and a clipboard without an owner look the same here: both give nothing.
    if (result.exitCode != 0 || result.output.empty())
        return std::nullopt;
    return result.output;
}

CommandResult XSession::ClearClipboard() const {
    return run({"xsel", "--clipboard", "--clear"});
}

// Started as a child instead of going through run, because xsel in the foreground keeps running
// while it holds the clipboard, and waiting for its end would block the caller.
std::expected<ChildProcess, std::string>
XSession::OfferOnClipboard(const std::string& textFile) const {
    ChildProcessOptions options;
    // In the foreground, so that it stays in its group and goes with its guard.
    options.arguments = {"xsel", "--clipboard", "--input", "--nodetach"};
    options.environment = environment_;
    options.inputFile = textFile;
    return ChildProcess::Start(options);
}

CommandResult XSession::Screenshot(const std::string& file) const {
    return run({"import", "-window", "root", file});
}
