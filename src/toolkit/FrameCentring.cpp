#include "toolkit/FrameCentring.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

FrameCentring::FrameCentring(QWidget& box) : box_(box) {
    frameWatch_.setInterval(50);
    connect(&frameWatch_, &QTimer::timeout, this, [this] {
        centre();
        placeFrameAgainIfTheInsideTookItsPlace();
        // The toolkit takes a move for done at once and hears of the place the window manager
        // really gave only later, so the watch runs its whole time.
        if (++frameChecks_ >= 40)
            frameWatch_.stop();
    });
}

void FrameCentring::Shown() {
    // The box takes its final size only at its showing, after the toolkit placed it for the
    // size it had before, which leaves it off the middle on X11; it is placed again for the
    // size it has.
    centredFor_.reset();
    centre();
    frameChecks_ = 0;
    frameWatch_.start();
}

void FrameCentring::Moved() {
    if (frameWatch_.isActive())
        placeFrameAgainIfTheInsideTookItsPlace();
}

void FrameCentring::centre() {
    const QScreen* screen = box_.screen();
    if (screen == nullptr)
        return;
    const QWindow* window = box_.windowHandle();
    const QMargins frame = window != nullptr ? window->frameMargins() : QMargins();
    const Placement placement{box_.size(), frame};
    if (centredFor_ == placement)
        return;
    centredFor_ = placement;
    QRect outer = box_.geometry().marginsAdded(frame);
    outer.moveCenter(screen->availableGeometry().center());
    // A window's position is that of its frame.
    askedFramePlace_ = outer.topLeft();
    box_.move(outer.topLeft());
}

void FrameCentring::placeFrameAgainIfTheInsideTookItsPlace() {
    const QWindow* window = box_.windowHandle();
    if (!askedFramePlace_ || window == nullptr || window->frameMargins().isNull())
        return;
    const QMargins frame = window->frameMargins();
    // A box the user moved stands anywhere else and is left there.
    if (box_.frameGeometry().topLeft() == *askedFramePlace_ - QPoint(frame.left(), frame.top()))
        box_.move(*askedFramePlace_);
}
