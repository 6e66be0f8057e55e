#include "toolkit/CloseRequests.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace {

xcb_intern_atom_cookie_t askForAtom(xcb_connection_t* connection, std::string_view name) {
    return xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data());
}

std::uint32_t atomOf(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return 0;
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The two atoms of a close request on a connection. An atom keeps its id while the server
// runs, so they are asked for once (both before either answer is awaited), not at every copy.
struct CloseAtoms {
    xcb_connection_t* connection = nullptr;
    std::uint32_t protocols = 0;
    std::uint32_t deleteWindow = 0;
};

const CloseAtoms& closeAtomsOf(xcb_connection_t* connection) {
    static CloseAtoms known;
    if (known.connection != connection || known.protocols == 0 || known.deleteWindow == 0) {
        // Only existing atoms: a display where they are unknown sends no such request.
        const auto protocols = askForAtom(connection, "WM_PROTOCOLS");
        const auto deleteWindow = askForAtom(connection, "WM_DELETE_WINDOW");
        known = {connection, atomOf(connection, protocols), atomOf(connection, deleteWindow)};
    }
    return known;
}

} // namespace

CloseRequests::CloseRequests() {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    const CloseAtoms& atoms = closeAtomsOf(x11->connection());
    protocols_ = atoms.protocols;
    deleteWindow_ = atoms.deleteWindow;
    if (protocols_ != 0 && deleteWindow_ != 0)
        qGuiApp->installNativeEventFilter(this);
}

CloseRequests::~CloseRequests() {
    if (qGuiApp != nullptr)
        qGuiApp->removeNativeEventFilter(this);
}

bool CloseRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->format != 32 || request->type != protocols_ ||
        request->data.data32[0] != deleteWindow_)
        return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // A window the modal box does not block gets the request the usual way.
        if (window->internalWinId() != request->window || !window->isVisible() ||
            QApplication::activeModalWidget() == window)
            continue;
        window->close();
        return true;
    }
    return false;
}
