/*
 * Judges a control's mouse events: a press is merely accepted, and the release decides by button
 * and position.
 */
#include "toolkit/MouseClick.h"

#include <QMouseEvent>
#include <QWidget>

void MouseClick::Press(QMouseEvent& event) {
    event.accept();
}

bool MouseClick::Release(const QWidget& control, QMouseEvent& event) {
    event.accept();
    return event.button() == Qt::LeftButton && control.rect().contains(event.position().toPoint());
}
