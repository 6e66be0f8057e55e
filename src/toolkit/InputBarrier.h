#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QWidget;

// What becomes of the user's input made while a barrier stands.
enum class HeldInput {
    Dropped,   // lost, as a modal box loses it (the copy's progress box)
    Delivered, // kept and delivered in order once the barrier goes (a wait on a medium)
};

// While it lives, no input of the user (keys, pointer, wheel, touch, drags, the input method)
// reaches the program's windows, except the one window it lets through (the box of the work in
// hand, once there is one). With HeldInput::Dropped such input is lost; with
// HeldInput::Delivered the keys, clicks, wheel and input-method events are kept and, once the
// barrier goes, posted in their order to those of their receivers that still exist (so that
// one of them that starts a new wait has the rest held by that wait), unless DropHeld was
// called. Everything else is served as ever, the window manager's close among them, which a
// box that blocks the window would not let through (see CloseRequests). Barriers nest (a wait
// during another one): the innermost decides alone, so the box of the inner wait takes its
// input, and the outer barrier holds again once the inner one is gone. Only the window's
// thread uses it.
class InputBarrier : public QObject {
public:
    explicit InputBarrier(HeldInput held);
    ~InputBarrier() override;
    InputBarrier(const InputBarrier&) = delete;
    InputBarrier& operator=(const InputBarrier&) = delete;

    // From now on input to this window (and what lies in it) passes; null for none.
    void LetThrough(QWidget* window);

    // The user gave the wait up: what was kept so far, and anything after, is lost.
    void DropHeld();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HeldInput held_;
    QPointer<QWidget> open_;
    InputBarrier* outer_;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept_;
    static inline InputBarrier* innermost_ = nullptr;
};
