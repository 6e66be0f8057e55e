#pragma once

class QWidget;

// The Visible property every control shares.
class Visibility {
public:
    // True shows the control with everything inside it as it was, false hides it; writing the
    // value it already has changes nothing.
    static void Write(QWidget& control, bool visible);

    // The value last written (true unless hidden), whatever the container shows.
    static bool Read(const QWidget& control);
};
