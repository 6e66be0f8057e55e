#pragma once

#include "platform/Text.h"
#include "toolkit/ProgressSink.h"

#include <chrono>
#include <memory>

class ProgressBox;

// The program's own progress sink. A copy that is still running after ShowAfter gets the
// progress box, modal over every window; from then on the box is brought up to date and the
// windows repaint about every RefreshEvery, and the copy stops once the user cancelled. Before
// that no event is handled at all, and later no timer, so no other handler can run in the
// middle of a copy. The box goes when the copy ends.
class ProgressBoxSink : public ProgressSink {
public:
    static constexpr std::chrono::milliseconds ShowAfter{500};
    static constexpr std::chrono::milliseconds RefreshEvery{40};

    ProgressBoxSink();
    ~ProgressBoxSink() override;

    void Begin(std::string_view fromFile, std::string_view toFile, std::int64_t total) override;
    ProgressCourse Advance(std::int64_t done) override;
    void End() override;

    // The box while one is shown, else nullptr (tests).
    ProgressBox* Box() const { return box_.get(); }

private:
    using Clock = std::chrono::steady_clock;

    platform::Text fromFile_;
    platform::Text toFile_;
    std::int64_t total_ = 0;
    Clock::time_point started_{};
    Clock::time_point refreshed_{};
    std::unique_ptr<ProgressBox> box_;
};
