#include "toolkit/FailureDisplay.h"

#include "core/EAbort.h"
#include "core/EOutOfMemory.h"
#include "core/Exception.h"
#include "platform/CodePage932.h"
#include "toolkit/ApplicationTitle.h"
#include "toolkit/LongWork.h"
#include "toolkit/NoticeDisplay.h"
#include "toolkit/QtText.h"
#include "toolkit/WindowMediumWaiter.h"

#include <new>

using platform::CodePage932;

namespace {

// A foreign exception's text is host text (UTF-8 as a rule); it is shown as far as code page
// 932 can hold it.
platform::Text fromHost(const char* what) {
    return QtText::ToText(QString::fromUtf8(what));
}

int handlersRunning = 0;

// Counts the handler in for as long as it runs; the outermost one's end ends what a Cancel
// refused for the rest of it.
class RunningHandler {
public:
    RunningHandler() { ++handlersRunning; }
    ~RunningHandler() {
        if (--handlersRunning == 0)
            WindowMediumWaiter::Instance().HandlerEnded();
    }
    RunningHandler(const RunningHandler&) = delete;
    RunningHandler& operator=(const RunningHandler&) = delete;
};

platform::Text messageOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& error) {
        return error.Message();
    } catch (const std::bad_alloc&) {
        return EOutOfMemory().Message();
    } catch (const std::exception& error) {
        return fromHost(error.what());
    } catch (...) {
        return CodePage932::encode(u"予期しないエラーが発生しました");
    }
}

} // namespace

platform::Text FailureDisplay::TextFor(std::exception_ptr failure) {
    return platform::Text(CodePage932::cut(messageOf(failure), platform::MaxTextLength)) +
           CodePage932::encode(u"。");
}

bool FailureDisplay::Running() {
    return handlersRunning > 0;
}

void FailureDisplay::Run(const std::function<void()>& handler) noexcept {
    // No handler runs in the middle of long work (a copy): what would start one now is an
    // action the accessibility bus asks of a control, which no modal box blocks, and it is
    // dropped as input to a blocked window is.
    if (LongWork::Running())
        return;
    const RunningHandler running;
    try {
        handler();
    } catch (const EAbort&) {
        // Stopped on purpose: the handler's rest is skipped and nothing is shown.
    } catch (...) {
        // A wait given up because the window was closed is no failure to show: the program ends.
        if (LongWork::Closing())
            return;
        // Showing the box can itself run out of memory; then nothing more can be done than to
        // go on with the next event.
        try {
            NoticeDisplay::Show({NoticeKind::Failure, ApplicationTitle::Title(),
                                 TextFor(std::current_exception())});
        } catch (...) {
        }
    }
}
