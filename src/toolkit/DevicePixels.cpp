#include "toolkit/DevicePixels.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

DevicePixels::DevicePixels(QPainter& painter)
    : painter_(painter), ratio_(painter.device()->devicePixelRatio()) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(Qt::NoPen);
    // The painter scales layout pixels by the ratio; undone here, a rectangle is device pixels.
    painter_.setWorldTransform(QTransform::fromScale(1 / ratio_, 1 / ratio_), true);
}

DevicePixels::~DevicePixels() {
    painter_.restore();
}

int DevicePixels::device(int layout) const {
    return qRound(layout * ratio_);
}

void DevicePixels::Fill(const QRect& pixels, const QColor& colour) {
    if (pixels.isEmpty())
        return;
    const int left = device(pixels.left()), top = device(pixels.top());
    painter_.fillRect(QRect(left, top, device(pixels.left() + pixels.width()) - left,
                            device(pixels.top() + pixels.height()) - top),
                      colour);
}

void DevicePixels::Frame(const QRect& pixels, const QColor& colour) {
    if (pixels.isEmpty())
        return;
    const int w = pixels.width(), h = pixels.height();
    Fill(QRect(pixels.left(), pixels.top(), w, 1), colour);
    Fill(QRect(pixels.left(), pixels.bottom(), w, 1), colour);
    Fill(QRect(pixels.left(), pixels.top(), 1, h), colour);
    Fill(QRect(pixels.right(), pixels.top(), 1, h), colour);
}

void DevicePixels::DottedFrame(const QRect& pixels, const QColor& colour) {
    if (pixels.isEmpty())
        return;
    // A pixel is dotted when its column and row add up to an even number, so the dots of two
    // sides meet in the corners' pattern.
    auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0)
            Fill(QRect(x, y, 1, 1), colour);
    };
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
        dot(x, pixels.top());
        dot(x, pixels.bottom());
    }
    for (int y = pixels.top() + 1; y < pixels.bottom(); ++y) {
        dot(pixels.left(), y);
        dot(pixels.right(), y);
    }
}
