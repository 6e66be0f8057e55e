#pragma once

#include "platform/Text.h"

#include <exception>
#include <string_view>

// The base of every failure the program reports to the user. Its message is the user-facing
// text in code page 932, at most 255 bytes (a longer one is cut on a character boundary); the
// failure display shows it followed by "。".
class Exception : public std::exception {
public:
    explicit Exception(std::string_view message);

    const platform::Text& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

protected:
    // The message pattern with "%s" replaced by the argument (first "%s" only).
    static platform::Text format(std::u16string_view pattern, std::string_view argument);

private:
    platform::Text message_;
};
