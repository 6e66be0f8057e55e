#include "toolkit/GlyphButtonFace.h"

#include "toolkit/CaptionFit.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

const QColor Outline(0, 0, 0);
const QColor Light(255, 255, 255);
const QColor Shade(128, 128, 128);

// The edge of the face: outline, then light and shade, pressed or raised.
void paintEdge(QPainter& painter, QRect rect, bool pressed, bool isDefault) {
    auto frame = [&](const QColor& colour) {
        painter.setPen(colour);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    };
    frame(Outline);
    if (isDefault)
        frame(Outline);
    const QColor topLeft = pressed ? Shade : Light;
    const int right = rect.right(), bottom = rect.bottom();
    painter.setPen(topLeft);
    painter.drawLine(rect.left(), rect.top(), right - 1, rect.top());
    painter.drawLine(rect.left(), rect.top(), rect.left(), bottom - 1);
    if (pressed)
        return;
    painter.setPen(Shade);
    for (int step = 0; step < 2; ++step) {
        painter.drawLine(rect.left() + step, bottom - step, right - step, bottom - step);
        painter.drawLine(right - step, rect.top() + step, right - step, bottom - step);
    }
}

} // namespace

void GlyphButtonFace::Paint(QPushButton& button, const QPixmap& glyph) {
    QStylePainter painter(&button);
    const QRect whole = button.rect();
    // The face in exactly the button's colour: no gradient of the style's own.
    painter.fillRect(whole, button.palette().color(QPalette::Button));
    paintEdge(painter, whole, button.isDown(), button.isDefault());

    const QString caption = button.text();
    const int glyphWidth = glyph.isNull() ? 0 : glyph.width();
    const int gapBefore = glyphWidth > 0 && !caption.isEmpty() ? Spacing : 0;
    const int roomForText = whole.width() - 2 * EdgeWidth - glyphWidth - gapBefore;
    const QFont font =
        CaptionFit::Fitted(button.font(), caption, QSize(roomForText, whole.height()),
                           Qt::AlignLeft | Qt::TextSingleLine);
    const int textWidth = caption.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(caption);
    const int gap = (glyphWidth > 0 && textWidth > 0) ? Spacing : 0;
    const int total = glyphWidth + gap + textWidth;
    // A pressed button shows its face one pixel down and right, as the toolkit's do.
    const int shift = button.isDown() ? 1 : 0;
    int x = (whole.width() - total) / 2 + shift;
    if (glyphWidth > 0) {
        painter.drawPixmap(x, (whole.height() - glyph.height()) / 2 + shift, glyph);
        x += glyphWidth + gap;
    }
    if (textWidth > 0) {
        painter.setFont(font);
        painter.setPen(button.palette().color(
            button.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(QRect(x, shift, textWidth + 1, whole.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    }
    if (button.hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&button);
        focus.rect = whole.adjusted(4, 4, -4, -4);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
