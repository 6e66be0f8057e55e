#pragma once

class QMouseEvent;
class QWidget;

// Tells a click (left button pressed and released on the same control) from other mouse
// traffic, for controls whose click Qt does not report itself.
class MouseClick {
public:
    // Takes the press, so that it does not reach the container behind the control.
    static void Press(QMouseEvent& event);

    // True when the release ends a click inside the control.
    static bool Release(const QWidget& control, QMouseEvent& event);
};
