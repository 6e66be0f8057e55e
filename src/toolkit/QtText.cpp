/*
 * Converts between code page 932 bytes and Qt's UTF-16 strings through CodePage932, and steps
 * through the converted strings by character. A selector belongs to the character before it, so
 * NextCharacter, PreviousCharacter and ForClipboard all look for one with IsSelector.
 */
#include "toolkit/QtText.h"

#include "platform/CodePage932.h"

#include <algorithm>

using platform::CodePage932;

namespace {

// The selectors the codec puts after a character read from one of its other byte forms.
bool IsSelector(QChar c) {
    // U+FE0E and U+FE0F, which choose text or emoji style, lie outside the range and so count as
    // characters of their own.
    return c.unicode() >= 0xFE00 && c.unicode() <= 0xFE0D;
}

} // namespace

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

qsizetype QtText::NextCharacter(const QString& text, qsizetype position) {
    if (position >= text.size())
        return text.size();
    qsizetype end = position + 1;
    // A surrogate pair with a selector takes three units: from position 0, end goes to 1, 2 and
    // then 3.
    if (text[position].isHighSurrogate() && end < text.size() && text[end].isLowSurrogate())
        ++end;
    if (end < text.size() && IsSelector(text[end]))
        ++end;
    return end;
}

qsizetype QtText::PreviousCharacter(const QString& text, qsizetype position) {
    qsizetype start = std::min(position, text.size());
    // A selector at index 0 has no character before it, so it is stepped over as one itself;
    // ForClipboard keeps it for the same reason.
    if (start > 1 && IsSelector(text[start - 1]))
        --start;
    if (start == 0)
        return 0;
    --start;
    if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate())
        --start;
    return start;
}

QString QtText::ForClipboard(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i == 0 || !IsSelector(text[i]))
            plain += text[i];
    return plain;
}
