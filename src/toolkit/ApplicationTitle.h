#pragma once

#include "platform/HostPath.h"
#include "platform/Text.h"

#include <string_view>

// The names the program's boxes carry, made from the executable's file name.
class ApplicationTitle {
public:
    // The caption of a notice: the executable's file name without its directory.
    static platform::Text NoticeCaption();

    // The application title, the caption of an error box: the file name without directory and
    // extension, its first letter unchanged and the rest in lower case, at most 63 bytes.
    static platform::Text Title();

    // The same rules for a given host path of the executable.
    static platform::Text NoticeCaptionFor(const platform::HostPath& executablePath);
    static platform::Text TitleFor(const platform::HostPath& executablePath);
};
