#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While it lives, no input of the user (keys, pointer, wheel, touch, drags, the input method)
// reaches the program's windows, except the one window it lets through (the box of the work in
// hand, once there is one): such input is dropped, as a modal box drops it. Everything else is
// served as ever, the window manager's close among them, which a box that blocks the window
// would not let through (see CloseRequests). Barriers nest (a wait during another one): the
// innermost decides alone, so the box of the inner wait takes its input, and the outer barrier
// holds again once the inner one is gone. Only the window's thread uses it.
class InputBarrier : public QObject {
public:
    InputBarrier();
    ~InputBarrier() override;
    InputBarrier(const InputBarrier&) = delete;
    InputBarrier& operator=(const InputBarrier&) = delete;

    // From now on input to this window (and what lies in it) passes; null for none.
    void LetThrough(QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> open_;
    InputBarrier* outer_;
    static inline InputBarrier* innermost_ = nullptr;
};
