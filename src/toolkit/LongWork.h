#pragma once

#include <atomic>
#include <functional>
#include <vector>

// The window's thread waiting, with its event loop running, for work that runs on another
// thread (a long copy, a call on a medium). Meanwhile every event is served, but the program's
// own windows start nothing: a form's timers wait, and a form that is closed asks the work to
// stop and closes only once the work is over. Waits may nest (a wait on a medium during another
// one): each has its own request to stop, and the window's thread counts as waiting until the
// outermost is over. One object, held by Instance, keeps that state; only the window's thread
// uses it, except a wait's own StopAsked.
class LongWork {
public:
    // Marks the window's thread as waiting for as long as it lives. When the outermost goes,
    // what was asked to run once the work is over runs next on the window's thread, after the
    // handler that waited has returned.
    class Waiting {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

        // True once this wait was asked to stop; from any thread (the copy's own).
        bool StopAsked() const { return stopAsked_; }

    private:
        friend class LongWork;
        LongWork& work_;
        Waiting* outer_;
        std::atomic<bool> stopAsked_{false};
    };

    // True while the window's thread waits for such work.
    static bool Running();

    // Asks the innermost wait in hand to stop, as its Cancel does.
    static void Stop();

    // True once the innermost wait in hand was asked to stop.
    static bool StopAsked();

    // Asks every wait in hand to stop and has then run on the window's thread once the
    // outermost is over.
    static void StopThen(std::function<void()> then);

    // True once a window was closed during such work: the program is ending, so nothing more
    // is waited for and no failure of the work is shown.
    static bool Closing();

private:
    LongWork() = default;
    // The one state of the window's thread's waits.
    static LongWork& Instance();

    Waiting* innermost_ = nullptr;
    bool closing_ = false;
    std::vector<std::function<void()>> afterwards_;
};
