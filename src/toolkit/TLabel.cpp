/*
 * Shows a wrapped caption in a fixed rectangle and reports clicks on it. The constructor settles
 * alignment, wrapping and margins, and paintEvent reads them back when it has CaptionFit choose
 * the font and text to draw.
 */
#include "toolkit/TLabel.h"

#include "toolkit/CaptionFit.h"
#include "toolkit/MouseClick.h"
#include "toolkit/QtText.h"
#include "toolkit/Visibility.h"

#include <QMouseEvent>
#include <QPainter>

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    // By default Qt guesses the format and could take a caption containing tags for rich text.
    setTextFormat(Qt::PlainText);
    setContentsMargins(0, 0, 0, 0);
    setIndent(0);
}

void TLabel::SetCaption(std::string_view caption) {
    caption_ = platform::Text(caption);
    const QString text = QtText::ToQt(caption);
    setText(text);
    setAccessibleName(text);
}

void TLabel::SetVisible(bool visible) {
    Visibility::Write(*this, visible);
}

bool TLabel::Visible() const {
    return Visibility::Read(*this);
}

void TLabel::mousePressEvent(QMouseEvent* event) {
    // The base handler is not called: it would ignore the press, and Qt would then offer it to the
    // parent.
    MouseClick::Press(*event);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (MouseClick::Release(*this, *event))
        emit Click();
}

void TLabel::paintEvent(QPaintEvent*) {
    // The background is already filled in the container's colour.
    QPainter painter(this);
    const QRect room = contentsRect();
    // The same flags serve fitting and drawing; if they differed, the text could wrap otherwise
    // than it was measured.
    const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    const CaptionFit::Shown shown = CaptionFit::Fitted(font(), text(), room.size(), flags);
    painter.setFont(shown.font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(room, flags, shown.text);
}
