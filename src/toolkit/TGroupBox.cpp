/*
 * Draws a flat group box by hand and reports clicks on its surface. SetCaption stores the bytes
 * and gives Qt the converted title, which paintEvent reads back and fits to the width. MouseClick
 * sees press and release in turn and decides whether Click is emitted.
 */
#include "toolkit/TGroupBox.h"

#include "toolkit/CaptionFit.h"
#include "toolkit/DevicePixels.h"
#include "toolkit/MouseClick.h"
#include "toolkit/QtText.h"
#include "toolkit/Visibility.h"

#include <QMouseEvent>
#include <QPainter>

TGroupBox::TGroupBox(QWidget* parent) : QGroupBox(parent) {
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void TGroupBox::SetCaption(std::string_view caption) {
    caption_ = platform::Text(caption);
    const QString text = QtText::ToQt(caption);
    setTitle(text);
    setAccessibleName(text);
}

void TGroupBox::SetVisible(bool visible) {
    Visibility::Write(*this, visible);
}

bool TGroupBox::Visible() const {
    return Visibility::Read(*this);
}

void TGroupBox::mousePressEvent(QMouseEvent* event) {
    MouseClick::Press(*event);
}

void TGroupBox::mouseReleaseEvent(QMouseEvent* event) {
    if (MouseClick::Release(*this, *event))
        emit Click();
}

void TGroupBox::paintEvent(QPaintEvent*) {
    // The surface is already filled in the box's colour; the style's frame would shade it.
    constexpr int CaptionLeft = 8;
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    // The caption keeps 8 pixels free on either side: a box 100 wide leaves it 84. Everything
    // below measures with the fitted font, not the widget's own.
    const auto [font, caption] =
        CaptionFit::Fitted(this->font(), title(), QSize(width() - 2 * CaptionLeft, height()),
                           Qt::AlignLeft | Qt::TextSingleLine);
    const QFontMetrics metrics(font);
    // A one-pixel line through the middle of the caption, broken where the caption stands.
    const int lineTop = metrics.height() / 2;
    // The 2 extra pixels leave one on each side of the text: 40 wide, it gets a gap from 8 to 50
    // and is drawn from 9.
    const QRect captionRect(CaptionLeft, 0, metrics.horizontalAdvance(caption) + 2,
                            metrics.height());
    {
        DevicePixels pixels(painter);
        pixels.Frame(QRect(0, lineTop, width(), height() - lineTop), ink);
        // Must follow the frame, since it is this fill that breaks the line.
        if (!caption.isEmpty())
            pixels.Fill(captionRect, palette().color(QPalette::Window));
    }
    if (caption.isEmpty())
        return;
    painter.setPen(ink);
    painter.setFont(font);
    painter.drawText(captionRect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::TextSingleLine, caption);
}
