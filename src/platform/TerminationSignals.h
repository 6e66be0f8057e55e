#pragma once

namespace platform {

// While a guard lives, SIGTERM, SIGHUP and SIGINT no longer end the program at once: the first
// one to come is noted, so that the work in hand can stop cleanly and leave nothing half-done.
// When the guard goes, a noted signal is delivered again under the disposition it had before,
// so the program then ends as it would have (killed by that signal). A signal that was ignored
// before stays ignored. Guards may nest; only the UI thread makes them.
class TerminationSignals {
public:
    TerminationSignals() noexcept;
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // True once one of the signals has come while this guard (or one around it) lives; from any
    // thread (the copy's own asks).
    bool received() const noexcept;
};

} // namespace platform
