#include "toolkit/CloseRequests.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace {

std::uint32_t atomNamed(xcb_connection_t* connection, std::string_view name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return 0;
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

CloseRequests::CloseRequests() {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    // Only existing atoms: a display where they are unknown sends no such request.
    protocols_ = atomNamed(x11->connection(), "WM_PROTOCOLS");
    deleteWindow_ = atomNamed(x11->connection(), "WM_DELETE_WINDOW");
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
