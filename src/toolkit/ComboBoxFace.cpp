/*
 * Paints the combo box in two passes that share one painter. The frame, background and button go
 * through DevicePixels, whose scope must end before the second pass, because the picture and text
 * are placed in layout pixels. The button's square is worked out first, and the field takes what
 * is left of it.
 */
#include "toolkit/ComboBoxFace.h"

#include "toolkit/CaptionFit.h"
#include "toolkit/DevicePixels.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>

namespace {

const QColor Outline(0, 0, 0);
const QColor Light(255, 255, 255);
const QColor Shade(128, 128, 128);
const QColor ButtonFace(192, 192, 192);

void paintButton(DevicePixels& pixels, const QRect& button, bool pressed) {
    pixels.Fill(button, ButtonFace);
    const QColor topLeft = pressed ? Shade : Light;
    pixels.Fill(QRect(button.left(), button.top(), button.width() - 1, 1), topLeft);
    pixels.Fill(QRect(button.left(), button.top(), 1, button.height() - 1), topLeft);
    // A pressed button gets no lower or right shade, so only its dark upper and left lines remain.
    if (!pressed) {
        pixels.Fill(QRect(button.left(), button.bottom(), button.width(), 1), Shade);
        pixels.Fill(QRect(button.right(), button.top(), 1, button.height()), Shade);
    }
    // The arrow, with a bar below it.
    const int shift = pressed ? 1 : 0;
    const QPoint middle = button.center() + QPoint(shift, shift);
    // The rows are 7, 5, 3 and 1 pixels wide, each starting one further right, so the arrow
    // narrows downwards to a point.
    for (int row = 0; row < 4; ++row)
        pixels.Fill(QRect(middle.x() - 3 + row, middle.y() - 3 + row, 7 - 2 * row, 1), Outline);
    pixels.Fill(QRect(middle.x() - 3, middle.y() + 3, 7, 1), Outline);
}

} // namespace

void ComboBoxFace::Paint(QComboBox& combo) {
    QPainter painter(&combo);
    const QRect whole = combo.rect();
    const QPalette& palette = combo.palette();
    const QRect inside = whole.adjusted(1, 1, -1, -1);
    const int side = inside.height();
    // QRect's right() is the last pixel inside, hence the + 1: a 100 by 22 box gives side 20 and a
    // button over columns 79 to 98, with the dividing line at 78.
    const QRect button(inside.right() - side + 1, inside.top(), side, side);
    {
        // Lines on whole device pixels, as crisp on a dense screen.
        DevicePixels pixels(painter);
        pixels.Fill(whole, palette.color(QPalette::Base));
        pixels.Frame(whole, Outline);
        pixels.Fill(QRect(button.left() - 1, inside.top(), 1, inside.height()), Outline);
        paintButton(pixels, button, combo.view() != nullptr && combo.view()->isVisible());
    }

    // Two pixels stay free on either side: in that 100 by 22 box the field covers columns 3 to 75.
    QRect field(inside.left() + 2, inside.top() + 1, button.left() - 1 - inside.left() - 4,
                inside.height() - 2);
    const QIcon icon = combo.itemIcon(combo.currentIndex());
    if (!icon.isNull()) {
        const QSize size = combo.iconSize();
        // The picture's pixels grow as whole blocks on a dense screen, not blurred.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawPixmap(QRect(field.left(), field.top() + (field.height() - size.height()) / 2,
                                 size.width(), size.height()),
                           icon.pixmap(size, 1.0));
        // setLeft keeps the right edge, so the text's room shrinks by the picture and a 4 pixel
        // gap.
        field.setLeft(field.left() + size.width() + 4);
    }
    const QString text = combo.currentText();
    if (text.isEmpty())
        return;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const auto [font, shown] = CaptionFit::Fitted(combo.font(), text, field.size(), flags);
    // Measured with the fitted font and text, then clipped to the field, so the highlight hugs the
    // words shown.
    QRect textRect = QFontMetrics(font).boundingRect(field, flags, shown).intersected(field);
    if (combo.hasFocus()) {
        // The chosen entry stands highlighted while the list has the keys.
        painter.fillRect(textRect.adjusted(-1, 0, 1, 0), palette.color(QPalette::Highlight));
        painter.setPen(palette.color(QPalette::HighlightedText));
    } else {
        painter.setPen(palette.color(QPalette::Text));
    }
    painter.setFont(font);
    painter.drawText(field, flags, shown);
}
