#pragma once

#include "platform/Text.h"
#include "toolkit/Notice.h"

#include <string_view>

class NoticeSink;

// The one place from which every notice and error box of the program is shown.
class NoticeDisplay {
public:
    // Shows a box: through the sink put in place, else as a real modal message box centred on
    // the screen. Returns once it has been dismissed.
    static void Show(const Notice& notice);

    // Puts a sink in place of the real boxes (nullptr restores them); returns the one before.
    static NoticeSink* ReplaceSink(NoticeSink* sink);
};

// A modal box without icon, the text (at most 255 bytes are shown) and one OK button; its
// caption is the executable's file name.
void ShowNotice(std::string_view text);
