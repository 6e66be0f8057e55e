#include "toolkit/LongWork.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <vector>

namespace {

bool waiting = false;
std::atomic<bool> stopAsked{false};
bool closing = false;
std::vector<std::function<void()>> afterwards;

} // namespace

LongWork::Waiting::Waiting() {
    waiting = true;
    stopAsked = false;
}

LongWork::Waiting::~Waiting() {
    waiting = false;
    stopAsked = false;
    std::vector<std::function<void()>> due;
    due.swap(afterwards);
    for (auto& then : due) {
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application,
                [then = std::move(then)] {
                    then();
                    closing = false;
                },
                Qt::QueuedConnection);
    }
}

bool LongWork::Running() {
    return waiting;
}

void LongWork::Stop() {
    stopAsked = true;
}

bool LongWork::StopAsked() {
    return stopAsked;
}

void LongWork::StopThen(std::function<void()> then) {
    Stop();
    closing = true;
    afterwards.push_back(std::move(then));
}

bool LongWork::Closing() {
    return closing;
}
