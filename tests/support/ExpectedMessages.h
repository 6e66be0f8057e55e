#pragma once

#include "platform/Text.h"
#include "support/Cp932.h"

#include <string>
#include <string_view>

// The program's messages as a test expects to see them, with the name standing where the
// program puts it. A failure's box shows its message with a full stop (inBox).

inline platform::Text openError(std::string_view name) {
    return cp932(u"ファイル ") + std::string(name) + cp932(u" は開けません");
}
inline platform::Text createError(std::string_view name) {
    return cp932(u"ファイル ") + std::string(name) + cp932(u" を作成できません");
}
inline platform::Text readError(std::string_view name) {
    return cp932(u"ファイル ") + std::string(name) + cp932(u" を読み込めません");
}
inline platform::Text writeError(std::string_view name) {
    return cp932(u"ファイル ") + std::string(name) + cp932(u" に書き込めません");
}
inline platform::Text cantMove(std::string_view name) {
    return "Cannot move file " + std::string(name);
}
inline platform::Text outOfMemory() {
    return cp932(u"メモリが足りません");
}

// The text of the box that shows a failure's message.
inline platform::Text inBox(std::string_view message) {
    return std::string(message) + cp932(u"。");
}
