/*
 * Runs an action inside a catch-all and passes what it throws to one program-wide receiver, or
 * logs a warning while none is installed.
 */
#include "browser/UserAction.h"

#include "toolkit/Exception.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace browser {

namespace {

FailureReceiver& receiver() {
    // Built at first use, so a receiver installed during another file's static initialisation is
    // kept.
    static FailureReceiver installed;
    return installed;
}

void reportByDefault(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& error) {
        qWarning("%s", error.what());
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    }
}

} // namespace

void runUserAction(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (receiver())
            receiver()(failure);
        else
            reportByDefault(failure);
    }
}

void setFailureReceiver(FailureReceiver installed) {
    receiver() = std::move(installed);
}

} // namespace browser
