/*
 * Runs jobs on detached threads that loop without end, taking the oldest job from one shared
 * queue. Start queues a job and adds a thread when the idle ones are already spoken for; serve
 * then runs it under the services' lock. The pool's mutex guards the queue and the idle count,
 * while the stuck count is atomic and changes outside that mutex.
 */
#include "platform/private/MediumWorkers.h"

#include "platform/private/ServicesLock.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// The jobs not yet taken and the workers waiting for one. Never destroyed, as the workers
// outlive every scope.
struct Pool {
    std::mutex mutex;
    std::condition_variable jobArrived;
    std::deque<std::shared_ptr<MediumJob>> waiting;
    int idle = 0;
};

Pool& pool() {
    static auto* shared = new Pool;
    return *shared;
}

std::atomic<int> stuck{0};
thread_local bool onWorker = false;

void serve() {
    onWorker = true;
    Pool& jobs = pool();
    for (;;) {
        std::shared_ptr<MediumJob> job;
        {
            std::unique_lock lock(jobs.mutex);
            ++jobs.idle;
            jobs.jobArrived.wait(lock, [&] { return !jobs.waiting.empty(); });
            --jobs.idle;
            job = std::move(jobs.waiting.front());
            jobs.waiting.pop_front();
        }
        ServicesLock::setAbandonedFlag(&job->AbandonedFlag());
        {
            const ServicesLock::Hold hold;
            job->Run();
        }
        ServicesLock::setAbandonedFlag(nullptr);
        // Given up but back: it ran to its end between two host calls.
        if (job->AbandonedFlag())
            --stuck;
    }
}

} // namespace

bool MediumWorkers::Start(std::shared_ptr<MediumJob> job) {
    Pool& jobs = pool();
    std::unique_lock lock(jobs.mutex);
    // Each waiting job already claims an idle worker: with one idle and one waiting, 1 <= 1 starts
    // a thread; with two idle, 2 <= 1 fails and none is started.
    const bool startOne = jobs.idle <= static_cast<int>(jobs.waiting.size());
    jobs.waiting.push_back(job);
    if (startOne) {
        try {
            std::thread(serve).detach();
        } catch (const std::system_error&) {
            // The lock is still held, so the last entry is the job just queued.
            jobs.waiting.pop_back();
            return false;
        }
    }
    lock.unlock();
    jobs.jobArrived.notify_one();
    return true;
}

bool MediumWorkers::StartBehind(std::shared_ptr<MediumJob> job) {
    // Counted before the hand-over, as the worker may finish and count down before Start returns.
    ++stuck;
    auto behind = std::make_shared<MediumJob>([job] {
        job->Run();
        --stuck;
    });
    if (Start(std::move(behind)))
        return true;
    --stuck;
    return false;
}

bool MediumWorkers::OnWorker() {
    return onWorker;
}

int MediumWorkers::Stuck() {
    return stuck;
}

void MediumWorkers::NoteAbandoned() {
    ++stuck;
}

} // namespace platform
