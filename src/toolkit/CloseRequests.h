#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>

// While it lives, the window manager's request to close one of the program's windows (its
// title-bar close, for one) reaches that window even when a modal box blocks it, where the
// toolkit would drop it. The window then decides, as for any close. Only on X11; elsewhere it
// does nothing.
class CloseRequests : public QAbstractNativeEventFilter {
public:
    CloseRequests();
    ~CloseRequests() override;
    CloseRequests(const CloseRequests&) = delete;
    CloseRequests& operator=(const CloseRequests&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t protocols_ = 0;    // WM_PROTOCOLS
    std::uint32_t deleteWindow_ = 0; // WM_DELETE_WINDOW
};
