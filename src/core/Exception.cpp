#include "core/Exception.h"

#include "platform/CodePage932.h"

using platform::CodePage932;

Exception::Exception(std::string_view message)
    : message_(CodePage932::cut(message, platform::MaxTextLength)) {}

platform::Text Exception::format(std::u16string_view pattern, std::string_view argument) {
    platform::Text text = CodePage932::encode(pattern);
    if (const auto at = text.find("%s"); at != platform::Text::npos)
        text.replace(at, 2, argument);
    return text;
}
