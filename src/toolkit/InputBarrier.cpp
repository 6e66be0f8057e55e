#include "toolkit/InputBarrier.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// Input that, delivered late, still does what the user meant. Pointer moves count only with a
// button down (a drag across a list); the rest (hover, shortcut queries, drags between
// programs, touch) means nothing once the moment has passed.
bool isWorthKeeping(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
        return true;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}

} // namespace

InputBarrier::InputBarrier(HeldInput held) : held_(held), outer_(innermost_) {
    innermost_ = this;
    qApp->installEventFilter(this);
}

InputBarrier::~InputBarrier() {
    innermost_ = outer_;
    if (qApp == nullptr)
        return;
    qApp->removeEventFilter(this);
    // Posted, not sent: each runs from the event loop as it would have, and one that starts a
    // new wait leaves the rest in the queue for that wait to hold.
    for (auto& [receiver, event] : kept_)
        if (receiver != nullptr)
            QCoreApplication::postEvent(receiver, event.release());
}

void InputBarrier::DropHeld() {
    held_ = HeldInput::Dropped;
    kept_.clear();
}

void InputBarrier::LetThrough(QWidget* window) {
    open_ = window;
}

bool InputBarrier::eventFilter(QObject* watched, QEvent* event) {
    if (!isInput(event->type()) || innermost_ != this)
        return false;
    if (open_ != nullptr) {
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget != nullptr && widget->window() == open_)
            return false;
        if (auto* window = qobject_cast<QWindow*>(watched);
            window != nullptr && window == open_->windowHandle())
            return false;
    }
    if (held_ == HeldInput::Delivered && isWorthKeeping(event))
        kept_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
    return true;
}
