#include "toolkit/TLabel.h"

#include "toolkit/MouseClick.h"
#include "toolkit/QtText.h"
#include "toolkit/Visibility.h"

#include <QMouseEvent>

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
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
    MouseClick::Press(*event);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (MouseClick::Release(*this, *event))
        emit Click();
}
