#pragma once

#include <QKeyEvent>

// The program's Enter: Return or the keypad's Enter, without Shift, Ctrl or Alt, presses the
// focused button wherever a window has one.
struct EnterKey {
    // True for a press of Enter as the program takes it.
    static bool IsPlain(const QKeyEvent& key) {
        return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
               (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
                   Qt::NoModifier;
    }
};
