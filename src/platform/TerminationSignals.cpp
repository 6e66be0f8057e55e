#include "platform/TerminationSignals.h"

#include "platform/private/HostCalls.h"

#include <array>
#include <atomic>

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
        before[i] = HostCalls::currentAction(caught[i]).value_or(HostCalls::actionOf(SIG_DFL, 0));
        // A signal the program was started to ignore (nohup) is none of our business.
        if (before[i].sa_handler == SIG_IGN)
            continue;
        static_cast<void>(HostCalls::sigaction(caught[i], HostCalls::actionOf(note, SA_RESTART)));
    }
}

TerminationSignals::~TerminationSignals() {
    if (--guards > 0)
        return;
    for (std::size_t i = 0; i < caught.size(); ++i)
        static_cast<void>(HostCalls::sigaction(caught[i], before[i]));
    if (const int signal = pending; signal != 0) {
        pending = 0;
        HostCalls::raise(signal);
    }
}

bool TerminationSignals::received() const noexcept {
    return pending != 0;
}

} // namespace platform
