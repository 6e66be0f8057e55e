/*
 * Reads and writes a control's own hidden flag, which a hidden container leaves unchanged.
 */
#include "toolkit/Visibility.h"

#include <QWidget>

void Visibility::Write(QWidget& control, bool visible) {
    if (control.isHidden() != visible)
        return;
    control.setVisible(visible);
}

bool Visibility::Read(const QWidget& control) {
    return !control.isHidden();
}
