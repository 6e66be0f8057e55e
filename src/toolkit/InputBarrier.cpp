#include "toolkit/InputBarrier.h"

#include <QApplication>
#include <QEvent>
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

} // namespace

InputBarrier::InputBarrier() : outer_(innermost_) {
    innermost_ = this;
    qApp->installEventFilter(this);
}

InputBarrier::~InputBarrier() {
    innermost_ = outer_;
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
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
    return true;
}
