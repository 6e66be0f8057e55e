#include "toolkit/TGroupBox.h"

#include "toolkit/CaptionFit.h"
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
    const QString caption = title();
    const QFont font =
        CaptionFit::Fitted(this->font(), caption, QSize(width() - 2 * CaptionLeft, height()),
                           Qt::AlignLeft | Qt::TextSingleLine);
    const QFontMetrics metrics(font);
    // A one-pixel line through the middle of the caption, broken where the caption stands.
    const int lineTop = metrics.height() / 2;
    painter.setPen(ink);
    painter.drawRect(QRect(0, lineTop, width() - 1, height() - 1 - lineTop));
    if (caption.isEmpty())
        return;
    const QRect captionRect(CaptionLeft, 0, metrics.horizontalAdvance(caption) + 2,
                            metrics.height());
    painter.fillRect(captionRect, palette().color(QPalette::Window));
    painter.setFont(font);
    painter.drawText(captionRect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::TextSingleLine, caption);
}
