#pragma once

#include "core/Notice.h"
#include "core/NoticeSink.h"
#include "platform/Seam.h"
#include "platform/Text.h"

#include <string_view>

// The one place from which every notice and error box of the program is shown.
class NoticeDisplay {
public:
    // Shows a box through the sink in place. Returns once it has been dismissed.
    static void Show(const Notice& notice);
};

// Where boxes go: real modal message boxes centred on the screen, unless a SeamGuard has put
// another sink in their place (tests).
extern platform::Seam<NoticeSink> noticeSinkSeam;

// A modal box without icon, the text (at most 255 bytes are shown) and one OK button; its
// caption is the executable's file name.
void ShowNotice(std::string_view text);
