/*
 * Links the waits in hand from innermost_ outwards through outer_, so they must end in reverse
 * order of their making. A stop only sets flags, which the work has to poll. What StopThen is
 * given stays in afterwards_ until the outermost wait's destructor posts it.
 */
#include "toolkit/LongWork.h"

#include <QCoreApplication>
#include <QMetaObject>

LongWork& LongWork::Instance() {
    static LongWork work;
    return work;
}

LongWork::Waiting::Waiting() : work_(LongWork::Instance()), outer_(work_.innermost_) {
    work_.innermost_ = this;
}

LongWork::Waiting::~Waiting() {
    work_.innermost_ = outer_;
    if (outer_ != nullptr)
        return;
    std::vector<std::function<void()>> due;
    due.swap(work_.afterwards_);
    for (auto& then : due) {
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application,
                [then = std::move(then)] {
                    then();
                    // Cleared only after the action has run, so a handler still unwinding from the
                    // wait finds Closing() true and shows no failure.
                    Instance().closing_ = false;
                },
                Qt::QueuedConnection);
    }
}

bool LongWork::Running() {
    return Instance().innermost_ != nullptr;
}

void LongWork::Stop() {
    if (Waiting* innermost = Instance().innermost_)
        innermost->stopAsked_ = true;
}

bool LongWork::StopAsked() {
    const Waiting* innermost = Instance().innermost_;
    return innermost != nullptr && innermost->stopAsked_;
}

void LongWork::StopThen(std::function<void()> then) {
    LongWork& work = Instance();
    for (Waiting* wait = work.innermost_; wait != nullptr; wait = wait->outer_)
        wait->stopAsked_ = true;
    work.closing_ = true;
    // Only an ending outermost wait empties this list, so call it with one in hand.
    work.afterwards_.push_back(std::move(then));
}

bool LongWork::Closing() {
    return Instance().closing_;
}
