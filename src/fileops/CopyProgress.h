#pragma once

#include <cstdint>
#include <string_view>

class ProgressSink;

namespace platform {
class TerminationSignals;
}

namespace fileops {

// One copy's report of its progress to the progress display, from Begin at construction to End
// when it goes, on every path. GoOn() also says no once the program has been asked to end
// (SIGTERM, SIGHUP, SIGINT, as the guard notes them): the copy then stops as it does for Cancel.
class CopyProgress {
public:
    CopyProgress(const platform::TerminationSignals& termination, std::string_view fromFile,
                 std::string_view toFile, std::int64_t total);
    ~CopyProgress();
    CopyProgress(const CopyProgress&) = delete;
    CopyProgress& operator=(const CopyProgress&) = delete;

    // Reports done bytes; false when the copy is to stop.
    bool GoOn(std::int64_t done);

private:
    const platform::TerminationSignals& termination_;
    ProgressSink& sink_;
};

} // namespace fileops
