#pragma once

#include <xcb/xcb.h>

#include <expected>
#include <string>

// The message a window manager sends a program's window when its title-bar close is clicked,
// sent by the test itself over a connection of its own to the display.
class WindowMessages {
public:
    static std::expected<WindowMessages, std::string> Open(const std::string& display);
    WindowMessages(WindowMessages&& other) noexcept;
    WindowMessages& operator=(WindowMessages&&) = delete;
    WindowMessages(const WindowMessages&) = delete;
    WindowMessages& operator=(const WindowMessages&) = delete;
    ~WindowMessages();

    // Asks the window (as xdotool names it) to close, as a title-bar close does.
    bool RequestClose(const std::string& window);

private:
    explicit WindowMessages(xcb_connection_t* connection) : connection_(connection) {}
    xcb_atom_t atom(const char* name);

    xcb_connection_t* connection_;
};
