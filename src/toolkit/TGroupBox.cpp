#include "toolkit/TGroupBox.h"

#include "toolkit/MouseClick.h"
#include "toolkit/QtText.h"
#include "toolkit/Visibility.h"

#include <QMouseEvent>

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
