#include "platform/private/LeftoverSweep.h"

#include "platform/private/HostCalls.h"
#include "platform/private/HostFolder.h"
#include "platform/private/TemporaryName.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace platform {

namespace {

// A folder to sweep, with the names to look at where a listing read them already.
struct Job {
    HostPath folder;
    std::optional<std::vector<HostPath>> names;
};

// Removes those of the names that are leftovers.
void sweepNames(const HostPath& folder, const std::vector<HostPath>& names) {
    const uid_t user = HostCalls::geteuid();
    for (const HostPath& name : names) {
        if (!TemporaryName::isTemporary(name.bytes()))
            continue;
        const HostPath path = HostFolder::join(folder, name);
        // Never through a link, never a folder or a file of another user.
        const auto status = HostCalls::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW,
                                             STATX_TYPE | STATX_UID | STATX_MTIME);
        if (!status || !S_ISREG(status->stx_mode) || status->stx_uid != user ||
            !TemporaryName::isLeftover(name.bytes(), status->stx_mtime.tv_sec))
            continue;
        static_cast<void>(HostCalls::unlink(path.c_str()));
    }
}

// How soon a folder is looked at again.
constexpr auto Again = std::chrono::seconds(10);

// The queue and its worker, one per process: a child made by fork finds the parent's, whose
// worker it does not have and whose lock may have been held at the fork, and makes its own.
struct Queue {
    explicit Queue(pid_t owner) : process(owner) {}
    const pid_t process;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> waiting;
    // The folders in waiting: one that a medium holds up is not queued again behind itself, so
    // the queue stays as long as the folders the program looked at, however long it waits.
    std::set<std::string> pending;
    // When each folder was last queued: the file list is read again after every operation, and
    // a leftover appears only where another run was killed, so one look in a while is enough.
    std::map<std::string, std::chrono::steady_clock::time_point> queuedAt;
    bool workerStarted = false;
};

std::atomic<Queue*> current{nullptr};

Queue& queue() {
    const pid_t process = HostCalls::getpid();
    Queue* found = current.load();
    while (!found || found->process != process) {
        // The one a parent left in a child is never touched again, and never freed: its lock
        // may be held by a thread that does not exist here.
        auto* made = new Queue(process);
        if (current.compare_exchange_strong(found, made))
            return *made;
        delete made;
    }
    return *found;
}

// The worker lives as long as the process and is never joined: a medium that stops answering
// must not keep the program from ending, and a sweep cut short leaves only what was there.
void work(Queue* q) {
    std::unique_lock held(q->lock);
    for (;;) {
        q->changed.wait(held, [q] { return !q->waiting.empty(); });
        const Job job = q->waiting.front();
        held.unlock();
        if (job.names)
            sweepNames(job.folder, *job.names);
        else
            LeftoverSweep::sweep(job.folder);
        held.lock();
        q->pending.erase(job.folder.bytes());
        q->waiting.pop_front();
        q->changed.notify_all();
    }
}

// Queues the job unless its folder waits already or was queued in the last ten seconds.
void queueSoon(Job job) {
    if (job.folder.empty())
        return;
    Queue& q = queue();
    const std::lock_guard held(q.lock);
    if (q.pending.contains(job.folder.bytes()))
        return;
    const auto now = std::chrono::steady_clock::now();
    auto [last, first] = q.queuedAt.try_emplace(job.folder.bytes(), now);
    if (!first && now - last->second < Again)
        return;
    last->second = now;
    q.pending.insert(job.folder.bytes());
    q.waiting.push_back(std::move(job));
    if (!q.workerStarted) {
        std::thread(work, &q).detach();
        q.workerStarted = true;
    }
    q.changed.notify_all();
}

} // namespace

void LeftoverSweep::sweepSoon(const HostPath& folder) {
    queueSoon({folder, std::nullopt});
}

void LeftoverSweep::sweepSoon(const HostPath& folder, std::vector<HostPath> temporaries) {
    if (!temporaries.empty())
        queueSoon({folder, std::move(temporaries)});
}

void LeftoverSweep::sweep(const HostPath& folder) {
    if (const auto names = HostCalls::folderNames(folder.c_str()))
        sweepNames(folder, *names);
}

void LeftoverSweep::waitUntilSwept() {
    Queue& q = queue();
    std::unique_lock held(q.lock);
    q.changed.wait(held, [&q] { return q.waiting.empty(); });
}

} // namespace platform
