#include "fileops/OffThreadWork.h"

#include "core/ProgressDisplay.h"
#include "core/ProgressSink.h"
#include "core/WorkCompletion.h"

#include <exception>
#include <system_error>
#include <thread>

namespace fileops {

void OffThreadWork::Run(const std::function<void()>& work) {
    ProgressSink& sink = progressSinkSeam.get();
    WorkCompletion completion;
    std::exception_ptr failure;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            completion.Finish();
        });
    } catch (const std::system_error&) {
        // No thread to be had (the process's limit): the work runs here, whole, with no box and
        // no events served until it is over, rather than not at all.
        work();
        return;
    }
    try {
        sink.Await(completion);
    } catch (...) {
        // The work still holds what the caller gave it: it must be over before this returns.
        completion.BlockUntilFinished();
        worker.join();
        throw;
    }
    // Await returns only once the work is over; joining also makes all it did visible here.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace fileops
