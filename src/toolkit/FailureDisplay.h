#pragma once

#include "platform/Text.h"

#include <QObject>

#include <exception>
#include <functional>

// The failure display: every event handler runs inside it. An exception that leaves a handler is
// caught here, shown in a box with the stop icon (caption the application title, text the
// message followed by "。"), the rest of the handler is skipped and the program goes on. An
// EAbort skips the rest of the handler the same way and shows nothing. While the window's thread
// waits for long work (LongWork), no handler runs: one asked for then is dropped.
class FailureDisplay {
public:
    // Runs the handler; never lets an exception through.
    static void Run(const std::function<void()>& handler) noexcept;

    // True while a handler runs inside it (on the window's thread).
    static bool Running();

    // The text the box shows for a caught exception: an Exception's Message(); for
    // std::bad_alloc the out-of-memory message; for another standard exception its what();
    // for anything else a general message. Each followed by "。".
    static platform::Text TextFor(std::exception_ptr failure);

    // Binds a form's handler to a control's Qt signal: the handler receives the control and
    // runs inside the failure display, synchronously when the signal is emitted.
    template <class Control, class Signal, class Form>
    static void Bind(Control* control, Signal signal, Form* form,
                     void (Form::*handler)(QObject* Sender)) {
        QObject::connect(
            control, signal, form,
            [form, handler, control] { Run([&] { (form->*handler)(control); }); },
            Qt::DirectConnection);
    }
};
