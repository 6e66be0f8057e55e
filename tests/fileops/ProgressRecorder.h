#pragma once

#include "core/ProgressDisplay.h"
#include "core/ProgressSink.h"
#include "platform/Seam.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Takes the place of the progress box for as long as it lives: notes every report and stops the
// copy when told to (tests).
class ProgressRecorder : public ProgressSink {
public:
    ProgressRecorder() = default;
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;

    void Begin(std::string_view fromFile, std::string_view toFile, std::int64_t total) override {
        from = std::string(fromFile);
        to = std::string(toFile);
        this->total = total;
        ++begun;
    }
    ProgressCourse Advance(std::int64_t done) override {
        reports.push_back(done);
        if (onAdvance)
            onAdvance(static_cast<int>(reports.size()));
        if ((stopAtChunk > 0 && static_cast<int>(reports.size()) >= stopAtChunk) ||
            (stopWhen && stopWhen())) {
            stopped = true;
            return ProgressCourse::Stop;
        }
        return ProgressCourse::GoOn;
    }
    void End() override {
        ++ended;
        if (onEnd)
            onEnd();
    }

    void Clear() {
        from.clear();
        to.clear();
        total = -1;
        reports.clear();
        begun = ended = 0;
        stopped = false;
    }

    // What the copy is to meet: a stop at report N (1-based; 0 never), or whenever the
    // condition holds; something to do at each report.
    int stopAtChunk = 0;
    std::function<bool()> stopWhen;
    std::function<void(int)> onAdvance;
    std::function<void()> onEnd;

    std::string from;
    std::string to;
    std::int64_t total = -1;
    std::vector<std::int64_t> reports; // bytes done, one per chunk
    int begun = 0;
    int ended = 0;
    bool stopped = false;

private:
    const platform::SeamGuard<ProgressSink> inPlace_{progressSinkSeam, *this};
};
