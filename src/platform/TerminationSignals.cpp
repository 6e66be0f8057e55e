#include "platform/TerminationSignals.h"

#include <array>
#include <atomic>
#include <csignal>

namespace platform {

namespace {

constexpr std::array caught{SIGTERM, SIGHUP, SIGINT};

// The signal that came, 0 while none has; written only by the handler and the outermost guard,
// read also by the copy's own thread. Lock-free, so the handler may touch it.
std::atomic<int> pending{0};
static_assert(std::atomic<int>::is_always_lock_free);
int guards = 0;
std::array<struct sigaction, caught.size()> before{};

extern "C" void note(int signal) {
    int none = 0;
    pending.compare_exchange_strong(none, signal);
}

} // namespace

TerminationSignals::TerminationSignals() noexcept {
    if (guards++ > 0)
        return;
    pending = 0;
    for (std::size_t i = 0; i < caught.size(); ++i) {
        ::sigaction(caught[i], nullptr, &before[i]);
        // A signal the program was started to ignore (nohup) is none of our business.
        if (before[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction noting {};
        noting.sa_handler = note;
        sigemptyset(&noting.sa_mask);
        noting.sa_flags = SA_RESTART;
        ::sigaction(caught[i], &noting, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    if (--guards > 0)
        return;
    for (std::size_t i = 0; i < caught.size(); ++i)
        ::sigaction(caught[i], &before[i], nullptr);
    if (const int signal = pending; signal != 0) {
        pending = 0;
        ::raise(signal);
    }
}

bool TerminationSignals::received() const noexcept {
    return pending != 0;
}

} // namespace platform
