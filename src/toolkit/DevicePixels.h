#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// Paints in the layout's pixels so that every one of them covers whole device pixels, at any
// device-pixel ratio: a line one layout pixel wide is as wide at the right as at the left, and
// nothing of the colour beside it shows through. Layout pixel x spans the device pixels from
// round(x * ratio) to round((x + 1) * ratio). While it lives, the painter draws in device
// pixels; it is given back as it was when this goes.
class DevicePixels {
public:
    explicit DevicePixels(QPainter& painter);
    ~DevicePixels();
    DevicePixels(const DevicePixels&) = delete;
    DevicePixels& operator=(const DevicePixels&) = delete;

    // Fills the layout pixels of the rectangle.
    void Fill(const QRect& pixels, const QColor& colour);
    // A line one pixel wide on each side of the rectangle, inside it.
    void Frame(const QRect& pixels, const QColor& colour);
    // Every other pixel of the rectangle's edge, the corners included, as a dotted frame.
    void DottedFrame(const QRect& pixels, const QColor& colour);

private:
    int device(int layout) const;

    QPainter& painter_;
    qreal ratio_;
};
