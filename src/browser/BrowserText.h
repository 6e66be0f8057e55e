#pragma once

#include <QString>

#include <string_view>

namespace browser {

// The one place where the browser's code page 932 texts become Qt strings for drawing.
QString toQt(std::string_view text);

} // namespace browser
