#pragma once

#include <string_view>

namespace platform {

// The wildcard patterns of a directory listing, matched against DOS names.
class DosPattern {
public:
    // True when a DOS name matches a listing pattern ("*" any run, "?" one character, case
    // ignored; a name without "." also matches as if it ended in "."). Both are code page 932,
    // and a double-byte character counts as one.
    static bool matches(std::string_view name, std::string_view pattern);
};

} // namespace platform
