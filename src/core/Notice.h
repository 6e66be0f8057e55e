#pragma once

#include "platform/Text.h"

// The kinds of box the program shows.
enum class NoticeKind {
    Information,      // ShowNotice: no icon, one OK button
    Failure,          // the failure display: stop icon
    ApplicationError, // the main window could not be built: error icon, the program then ends
};

// One box as the user sees it: its kind, caption and text (code page 932).
struct Notice {
    NoticeKind kind = NoticeKind::Information;
    platform::Text caption;
    platform::Text text;

    bool operator==(const Notice&) const = default;
};
