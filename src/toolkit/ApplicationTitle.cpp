/*
 * Derives two captions from the path Qt reports for the running executable: the notice caption is
 * its last component in the program's text encoding, and the title is shaped further from that
 * caption.
 */
#include "toolkit/ApplicationTitle.h"

#include "platform/CodePage932.h"
#include "toolkit/QtText.h"

#include <QCoreApplication>

#include <algorithm>

using platform::CodePage932;

namespace {

inline constexpr std::size_t MaxTitleLength = 63;

platform::HostPath executablePath() {
    return platform::HostPath(QCoreApplication::applicationFilePath().toStdString());
}

} // namespace

platform::Text ApplicationTitle::NoticeCaptionFor(const platform::HostPath& executablePath) {
    const std::string_view path = executablePath.bytes();
    const auto slash = path.find_last_of('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return QtText::ToText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

platform::Text ApplicationTitle::TitleFor(const platform::HostPath& executablePath) {
    platform::Text name = NoticeCaptionFor(executablePath);
    // A dot at index 0 starts no extension, so ".tool" keeps its name instead of becoming empty.
    if (const auto dot = CodePage932::findLast(name, "."); dot != platform::Text::npos && dot > 0)
        name.erase(dot);
    if (!name.empty()) {
        // A double-byte first character is kept whole, since its trail byte can equal an ASCII
        // letter that toLower would change; "MYAPP" gives "Myapp".
        const std::size_t first =
            std::min<std::size_t>(name.size(), CodePage932::isLeadByte(name[0]) ? 2 : 1);
        name = name.substr(0, first) + CodePage932::toLower(std::string_view(name).substr(first));
    }
    return platform::Text(CodePage932::cut(name, MaxTitleLength));
}

platform::Text ApplicationTitle::NoticeCaption() {
    return NoticeCaptionFor(executablePath());
}

platform::Text ApplicationTitle::Title() {
    return TitleFor(executablePath());
}
