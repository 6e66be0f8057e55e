#pragma once

#include "toolkit/NoticeSink.h"

#include <vector>

// Records every box instead of showing it, for as long as it lives (tests). Boxes shown while
// one is in place never block.
class NoticeRecorder : public NoticeSink {
public:
    NoticeRecorder();
    ~NoticeRecorder() override;
    NoticeRecorder(const NoticeRecorder&) = delete;
    NoticeRecorder& operator=(const NoticeRecorder&) = delete;

    void Show(const Notice& notice) override { notices_.push_back(notice); }

    // Every box in the order shown.
    const std::vector<Notice>& Notices() const { return notices_; }

    // The texts only, in order.
    std::vector<platform::Text> Texts() const;

    void Clear() { notices_.clear(); }

private:
    std::vector<Notice> notices_;
    NoticeSink* previous_;
};
