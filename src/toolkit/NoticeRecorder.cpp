/*
 * Hands out the texts of the recorded notices as copies, so the list stays valid after Clear or
 * the recorder's end.
 */
#include "toolkit/NoticeRecorder.h"

#include "toolkit/NoticeDisplay.h"

NoticeRecorder::NoticeRecorder() : previous_(NoticeDisplay::ReplaceSink(this)) {}

NoticeRecorder::~NoticeRecorder() {
    NoticeDisplay::ReplaceSink(previous_);
}

std::vector<platform::Text> NoticeRecorder::Texts() const {
    std::vector<platform::Text> texts;
    for (const auto& notice : notices_)
        texts.push_back(notice.text);
    return texts;
}
