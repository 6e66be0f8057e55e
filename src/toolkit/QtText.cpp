#include "toolkit/QtText.h"

#include "platform/CodePage932.h"

using platform::CodePage932;

QString QtText::ToQt(std::string_view text) {
    return QString::fromStdU16String(CodePage932::decode(text));
}

platform::Text QtText::ToText(const QString& text) {
    return CodePage932::encode(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<std::size_t>(text.size())));
}

QString QtText::Representable(const QString& text) {
    return QString::fromStdU16String(CodePage932::representable(std::u16string_view(
        reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()))));
}
