#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Every text inside the program is a byte string in code page 932: field texts, captions,
// messages, memo contents and paths. Conversion to Unicode happens only at the edges.
using Text = std::string;

// A text field yields at most this many bytes; a message is cut to it.
inline constexpr std::size_t MaxTextLength = 255;

// The longest path the file services accept. A longer one is refused, never cut, because a cut
// path can name another file.
inline constexpr std::size_t MaxPathLength = 79;

} // namespace platform
