#include "fileops/CopyProgress.h"

#include "core/ProgressDisplay.h"
#include "core/ProgressSink.h"
#include "platform/TerminationSignals.h"

namespace fileops {

CopyProgress::CopyProgress(const platform::TerminationSignals& termination,
                           std::string_view fromFile, std::string_view toFile, std::int64_t total)
    : termination_(termination), sink_(progressSinkSeam.get()) {
    sink_.Begin(fromFile, toFile, total);
}

CopyProgress::~CopyProgress() {
    sink_.End();
}

bool CopyProgress::GoOn(std::int64_t done) {
    // Asked first, so that a program being ended handles no more events.
    if (termination_.received())
        return false;
    return sink_.Advance(done) == ProgressCourse::GoOn;
}

} // namespace fileops
