#include "toolkit/GlyphButtonFace.h"

#include "toolkit/CaptionFit.h"
#include "toolkit/DevicePixels.h"

#include <QPainter>
#include <QPushButton>

namespace {

const QColor Outline(0, 0, 0);
const QColor Light(255, 255, 255);
const QColor Shade(128, 128, 128);
const QColor FocusDots(0, 0, 0);

// The edge of the face: outline, then light and shade, pressed or raised.
void paintEdge(DevicePixels& pixels, QRect rect, bool pressed, bool isDefault) {
    auto frame = [&] {
        pixels.Frame(rect, Outline);
        rect.adjust(1, 1, -1, -1);
    };
    frame();
    if (isDefault)
        frame();
    const QColor topLeft = pressed ? Shade : Light;
    pixels.Fill(QRect(rect.left(), rect.top(), rect.width() - 1, 1), topLeft);
    pixels.Fill(QRect(rect.left(), rect.top(), 1, rect.height() - 1), topLeft);
    if (pressed)
        return;
    for (int step = 0; step < 2; ++step) {
        pixels.Fill(QRect(rect.left() + step, rect.bottom() - step, rect.width() - 2 * step, 1),
                    Shade);
        pixels.Fill(QRect(rect.right() - step, rect.top() + step, 1, rect.height() - 2 * step),
                    Shade);
    }
}

} // namespace

void GlyphButtonFace::Paint(QPushButton& button, const QPixmap& glyph) {
    QPainter painter(&button);
    const QRect whole = button.rect();
    {
        // The face in exactly the button's colour: no gradient of the style's own. The edge and
        // the focus mark lie on whole device pixels, so they are as crisp on a dense screen.
        DevicePixels pixels(painter);
        pixels.Fill(whole, button.palette().color(QPalette::Button));
        paintEdge(pixels, whole, button.isDown(), button.isDefault());
        // The focus is a dotted frame inside the edge, with the face between them (one pixel
        // further in on the default button, whose edge has a second outline); the style's own
        // would tint the face.
        const int focusInset = button.isDefault() ? 5 : 4;
        if (button.hasFocus())
            pixels.DottedFrame(whole.adjusted(focusInset, focusInset, -focusInset, -focusInset),
                               FocusDots);
    }

    const int glyphWidth = glyph.isNull() ? 0 : glyph.width();
    const int gapBefore = glyphWidth > 0 && !button.text().isEmpty() ? Spacing : 0;
    const int roomForText = whole.width() - 2 * EdgeWidth - glyphWidth - gapBefore;
    const auto [font, caption] =
        CaptionFit::Fitted(button.font(), button.text(), QSize(roomForText, whole.height()),
                           Qt::AlignLeft | Qt::TextSingleLine);
    const int textWidth = caption.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(caption);
    const int gap = (glyphWidth > 0 && textWidth > 0) ? Spacing : 0;
    const int total = glyphWidth + gap + textWidth;
    // A pressed button shows its face one pixel down and right, as the toolkit's do.
    const int shift = button.isDown() ? 1 : 0;
    int x = (whole.width() - total) / 2 + shift;
    if (glyphWidth > 0) {
        // A glyph's pixels grow as whole blocks on a dense screen, not blurred.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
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
}
