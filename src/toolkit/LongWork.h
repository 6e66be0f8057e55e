#pragma once

#include <functional>

// The window's thread waiting, with its event loop running, for work that runs on another
// thread (a long copy). Meanwhile every event is served, but the program's own windows start
// nothing: a form's timers wait, and a form that is closed asks the work to stop and closes
// only once the work is over. Only the window's thread uses this, except StopAsked.
class LongWork {
public:
    // Marks the window's thread as waiting for as long as it lives. When it goes, what was
    // asked to run once the work is over runs next on the window's thread, after the handler
    // that waited has returned.
    class Waiting {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
    };

    // True while the window's thread waits for such work.
    static bool Running();

    // Asks the work in hand to stop, as Cancel does.
    static void Stop();

    // True once the work in hand was asked to stop; from any thread.
    static bool StopAsked();

    // Asks the work in hand to stop and has then run on the window's thread once it is over.
    static void StopThen(std::function<void()> then);

    // True once a window was closed during such work: the program is ending, so nothing more
    // is waited for and no failure of the work is shown.
    static bool Closing();
};
