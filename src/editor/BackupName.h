#pragma once

#include "platform/Text.h"

#include <string_view>

namespace editor {

// The name a read writes its backup under: the name up to its last dot followed by ".BAK", or
// the whole name followed by ".BAK" when its last dot, colon or backslash is not a dot (a dot in a
// directory name does not count). Double-byte characters are whole units, so their second byte is
// never taken for a separator. The letters stay as they are; the result is cut to 255 bytes.
platform::Text backupName(std::string_view fileName);

} // namespace editor
