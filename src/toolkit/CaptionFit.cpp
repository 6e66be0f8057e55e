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

CaptionFit::Shown CaptionFit::Fitted(const QFont& font, const QString& text, QSize room,
                                     int flags) {
    if (text.isEmpty() || fits(font, text, room, flags))
        return {font, text};
    QFont tighter = font;
    for (int spacing = 99; spacing >= TightestSpacing; --spacing) {
        tighter.setLetterSpacing(QFont::PercentageSpacing, spacing);
        if (fits(tighter, text, room, flags))
            return {tighter, text};
    }
    if ((flags & Qt::TextWordWrap) != 0)
        return {tighter, text};
    // Letters set closer still would run into each other: the caption keeps its own spacing
    // and shows what fits, with the ellipsis saying that there is more.
    return {font, QFontMetrics(font).elidedText(text, Qt::ElideRight, room.width() - 1)};
}
