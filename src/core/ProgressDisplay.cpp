#include "core/ProgressDisplay.h"

namespace {

// Shows nothing and lets every copy run to its end; the waiting thread only blocks.
class WaitOnly : public ProgressSink {
public:
    void Begin(std::string_view, std::string_view, std::int64_t) override {}
    ProgressCourse Advance(std::int64_t) override { return ProgressCourse::GoOn; }
    void End() override {}
};

ProgressSink& waitOnly() {
    static WaitOnly sink;
    return sink;
}

} // namespace

constinit platform::Seam<ProgressSink> progressSinkSeam(&waitOnly);
