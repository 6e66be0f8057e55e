#pragma once

#include "platform/Text.h"

#include <QString>

#include <string_view>

// The one crossing between the program's texts (code page 932 bytes) and Qt's strings. Every
// caption, field text, memo text and notice goes through here, so nothing is lost on the way.
class QtText {
public:
    // The text as Qt draws it; lossless, so ToText(ToQt(t)) == t for t without a zero byte.
    static QString ToQt(std::string_view text);

    // The bytes a Qt string stands for; a character code page 932 cannot hold becomes "?".
    static platform::Text ToText(const QString& text);

    // The same string with every character code page 932 cannot hold replaced by "?", so that
    // what a control shows is what it holds.
    static QString Representable(const QString& text);

    // Where the character that starts at position ends, and where the one that ends there
    // starts. A character is what the codec reads as one: one code point (a surrogate pair is
    // one) and the selector that may follow it to name its byte form.
    static qsizetype NextCharacter(const QString& text, qsizetype position);
    static qsizetype PreviousCharacter(const QString& text, qsizetype position);

    // The text as other programs get it: each character without the selector that names its
    // byte form, so that a pasting program sees the character itself.
    static QString ForClipboard(const QString& text);
};
