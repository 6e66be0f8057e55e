/*
 * Asks a window to close by sending it a WM_DELETE_WINDOW client message over an xcb connection
 * that the object owns. Open makes the connection, RequestClose looks up the two atoms and sends
 * the event, and the destructor disconnects.
 */
#include "end_to_end/WindowMessages.h"

#include <cstdlib>
#include <cstring>
#include <memory>

std::expected<WindowMessages, std::string> WindowMessages::Open(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    // xcb reports a failed connect through the connection's error state, and such a connection
    // still has to be disconnected to be freed.
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        if (connection != nullptr)
            xcb_disconnect(connection);
        return std::unexpected("cannot connect to " + display);
    }
    return WindowMessages(connection);
}

WindowMessages::WindowMessages(WindowMessages&& other) noexcept : connection_(other.connection_) {
    // Null marks the moved-from object, so its destructor leaves the connection alone.
    other.connection_ = nullptr;
}

WindowMessages::~WindowMessages() {
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

xcb_atom_t WindowMessages::atom(const char* name) {
    const auto cookie =
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    // Waits for the server's answer; xcb allocates the reply with malloc, hence free.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool WindowMessages::RequestClose(const std::string& window) {
    const auto id = static_cast<xcb_window_t>(std::stoul(window));
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // No event mask: the message goes to the program that made the window, as a window
    // manager's does.
    const auto cookie = xcb_send_event_checked(connection_, 0, id, XCB_EVENT_MASK_NO_EVENT,
                                               reinterpret_cast<const char*>(&message));
    // The check waits for the server, so true means that it accepted the event, not that the
    // program has closed.
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection_, cookie), &std::free);
    return !error;
}
