#pragma once

#include "platform/CodePage932.h"
#include "platform/Text.h"

#include <string_view>

// A text written in a test's source (the program's messages, captions, names), as the code page
// 932 bytes the program holds it in.
inline platform::Text cp932(std::u16string_view text) {
    return platform::CodePage932::encode(text);
}
