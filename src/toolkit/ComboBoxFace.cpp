#include "toolkit/ComboBoxFace.h"

#include "toolkit/CaptionFit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>

namespace {

const QColor Outline(0, 0, 0);
const QColor Light(255, 255, 255);
const QColor Shade(128, 128, 128);
const QColor ButtonFace(192, 192, 192);

void paintButton(QPainter& painter, const QRect& button, bool pressed) {
    painter.fillRect(button, ButtonFace);
    painter.setPen(pressed ? Shade : Light);
    painter.drawLine(button.topLeft(), button.topRight() - QPoint(1, 0));
    painter.drawLine(button.topLeft(), button.bottomLeft() - QPoint(0, 1));
    if (!pressed) {
        painter.setPen(Shade);
        painter.drawLine(button.bottomLeft(), button.bottomRight());
        painter.drawLine(button.topRight(), button.bottomRight());
    }
    // The arrow, with a bar below it.
    const int shift = pressed ? 1 : 0;
    const QPoint middle = button.center() + QPoint(shift, shift);
    painter.setPen(Outline);
    for (int row = 0; row < 4; ++row)
        painter.drawLine(middle.x() - 3 + row, middle.y() - 3 + row, middle.x() + 3 - row,
                         middle.y() - 3 + row);
    painter.drawLine(middle.x() - 3, middle.y() + 3, middle.x() + 3, middle.y() + 3);
}

} // namespace

void ComboBoxFace::Paint(QComboBox& combo) {
    QPainter painter(&combo);
    const QRect whole = combo.rect();
    const QPalette& palette = combo.palette();
    painter.fillRect(whole, palette.color(QPalette::Base));
    painter.setPen(Outline);
    painter.drawRect(whole.adjusted(0, 0, -1, -1));

    const QRect inside = whole.adjusted(1, 1, -1, -1);
    const int side = inside.height();
    const QRect button(inside.right() - side + 1, inside.top(), side, side);
    painter.setPen(Outline);
    painter.drawLine(button.left() - 1, inside.top(), button.left() - 1, inside.bottom());
    paintButton(painter, button, combo.view() != nullptr && combo.view()->isVisible());

    QRect field(inside.left() + 2, inside.top() + 1, button.left() - 1 - inside.left() - 4,
                inside.height() - 2);
    const QIcon icon = combo.itemIcon(combo.currentIndex());
    if (!icon.isNull()) {
        const QSize size = combo.iconSize();
        icon.paint(&painter, QRect(field.left(), field.top() + (field.height() - size.height()) / 2,
                                   size.width(), size.height()));
        field.setLeft(field.left() + size.width() + 4);
    }
    const QString text = combo.currentText();
    if (text.isEmpty())
        return;
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const QFont font = CaptionFit::Fitted(combo.font(), text, field.size(), flags);
    QRect textRect = QFontMetrics(font).boundingRect(field, flags, text).intersected(field);
    if (combo.hasFocus()) {
        // The chosen entry stands highlighted while the list has the keys.
        painter.fillRect(textRect.adjusted(-1, 0, 1, 0), palette.color(QPalette::Highlight));
        painter.setPen(palette.color(QPalette::HighlightedText));
    } else {
        painter.setPen(palette.color(QPalette::Text));
    }
    painter.setFont(font);
    painter.drawText(field, flags, text);
}
