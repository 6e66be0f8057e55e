#include "toolkit/CaptionFit.h"

#include <QFontMetrics>
#include <QRect>

namespace {

bool fits(const QFont& font, const QString& text, QSize room, int flags) {
    const QRect needed =
        QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), room.height()), flags, text);
    return needed.width() < room.width() && needed.height() <= room.height();
}

} // namespace

QFont CaptionFit::Fitted(const QFont& font, const QString& text, QSize room, int flags) {
    if (text.isEmpty() || fits(font, text, room, flags))
        return font;
    QFont tighter = font;
    for (int spacing = 99; spacing >= 80; --spacing) {
        tighter.setLetterSpacing(QFont::PercentageSpacing, spacing);
        if (fits(tighter, text, room, flags))
            return tighter;
    }
    return tighter;
}
