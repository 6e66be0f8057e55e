#pragma once

#include "app/WindowNotice.h"
#include "platform/Text.h"

// The texts of the main window's notices (code page 932, at most 63 bytes each).
class WindowNotices {
public:
    // The notice's text (any notice but WindowNotice::Count).
    static platform::Text Text(WindowNotice notice);

    // Shows the notice (ShowNotice).
    static void Show(WindowNotice notice);
};
