#pragma once

#include "core/NoticeSink.h"
#include "platform/Seam.h"
#include "toolkit/NoticeDisplay.h"

#include <vector>

// Records every box instead of showing it, for as long as it lives. Boxes shown while one is in
// place never block.
class NoticeRecorder : public NoticeSink {
public:
    NoticeRecorder() = default;
    NoticeRecorder(const NoticeRecorder&) = delete;
    NoticeRecorder& operator=(const NoticeRecorder&) = delete;

    void Show(const Notice& notice) override { notices_.push_back(notice); }

    // Every box in the order shown.
    const std::vector<Notice>& Notices() const { return notices_; }

    // The texts only, in order.
    std::vector<platform::Text> Texts() const {
        std::vector<platform::Text> texts;
        for (const auto& notice : notices_)
            texts.push_back(notice.text);
        return texts;
    }

    void Clear() { notices_.clear(); }

private:
    std::vector<Notice> notices_;
    const platform::SeamGuard<NoticeSink> inPlace_{noticeSinkSeam, *this};
};
