#include "toolkit/GlyphButtonFace.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

void GlyphButtonFace::Paint(QPushButton& button, const QPixmap& glyph) {
    QStylePainter painter(&button);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.features = QStyleOptionButton::None;
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button.isDown())
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QString caption = button.text();
    const QFontMetrics metrics(button.font());
    const int textWidth = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption);
    const int glyphWidth = glyph.isNull() ? 0 : glyph.width();
    const int gap = (glyphWidth > 0 && textWidth > 0) ? Spacing : 0;
    const int total = glyphWidth + gap + textWidth;
    // A pressed button shows its face one pixel down and right, as the toolkit's do.
    const int shift = button.isDown() ? 1 : 0;
    int x = (button.width() - total) / 2 + shift;
    if (glyphWidth > 0) {
        painter.drawPixmap(x, (button.height() - glyph.height()) / 2 + shift, glyph);
        x += glyphWidth + gap;
    }
    if (textWidth > 0) {
        painter.setPen(button.palette().color(
            button.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(QRect(x, shift, textWidth + 1, button.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    }
    if (button.hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&button);
        focus.rect = button.rect().adjusted(4, 4, -4, -4);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
