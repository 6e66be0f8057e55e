/*
 * Decodes code page 932 to UTF-16 and copies that, by explicit length, into a QString.
 */
#include "browser/BrowserText.h"

#include "platform/CodePage932.h"

namespace browser {

QString toQt(std::string_view text) {
    const std::u16string wide = platform::CodePage932::decode(text);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

} // namespace browser
