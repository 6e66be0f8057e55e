#include "platform/private/ServicesLock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// Never destroyed: a thread stuck in the kernel may come back to them while the process ends.
std::mutex& servicesMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

thread_local int holdDepth = 0;
thread_local bool insideHost = false; // a host call made while another one runs on this thread
std::atomic<void (*)()> beforeHostCall{nullptr};
std::atomic<int> parked{0};
thread_local const std::atomic<bool>* abandonedFlag = nullptr;

bool abandonedHere() {
    return abandonedFlag != nullptr && abandonedFlag->load();
}

// A thread whose call was given up: it waits here, holding nothing, until the process ends.
[[noreturn]] void park() {
    ++parked;
    static auto* never = new std::condition_variable;
    static auto* parking = new std::mutex;
    std::unique_lock lock(*parking);
    for (;;)
        never->wait(lock);
}

} // namespace

ServicesLock::Hold::Hold() {
    if (holdDepth++ > 0)
        return;
    servicesMutex().lock();
    taken_ = true;
}

ServicesLock::Hold::~Hold() {
    --holdDepth;
    if (taken_)
        servicesMutex().unlock();
}

ServicesLock::InHost::InHost() {
    if (holdDepth == 0 || insideHost)
        return;
    if (abandonedHere()) {
        servicesMutex().unlock();
        park();
    }
    servicesMutex().unlock();
    leftLock_ = true;
    insideHost = true;
    if (auto* hook = beforeHostCall.load())
        hook();
}

ServicesLock::InHost::~InHost() {
    if (!leftLock_)
        return;
    insideHost = false;
    servicesMutex().lock();
    if (abandonedHere()) {
        servicesMutex().unlock();
        if (undo_)
            undo_();
        park();
    }
}

static std::condition_variable& changes() {
    static auto* changed = new std::condition_variable;
    return *changed;
}

void ServicesLock::waitUntil(const std::function<bool()>& done) {
    if (holdDepth == 0 || insideHost) {
        // Without the lock nothing orders this thread after the one that changes the state
        // (a test calling the services from two threads): it looks again now and then.
        while (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    std::unique_lock lock(servicesMutex(), std::adopt_lock);
    changes().wait(lock, done);
    lock.release();
}

void ServicesLock::notifyChange() {
    changes().notify_all();
}

void ServicesLock::InHost::undoIfParked(std::function<void()> undo) {
    undo_ = std::move(undo);
}

void ServicesLock::setAbandonedFlag(const std::atomic<bool>* flag) {
    abandonedFlag = flag;
}

int ServicesLock::parkedThreads() {
    return parked;
}

void ServicesLock::setBeforeHostCall(void (*hook)()) {
    beforeHostCall = hook;
}

} // namespace platform
