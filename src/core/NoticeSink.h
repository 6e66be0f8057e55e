#pragma once

#include "core/Notice.h"

// Where notices and error boxes go. The program shows real modal boxes; a test puts a
// NoticeRecorder in their place so that nothing blocks on a dialog.
class NoticeSink {
public:
    virtual ~NoticeSink() = default;

    // Shows (or takes note of) one box; returns once it has been dismissed.
    virtual void Show(const Notice& notice) = 0;
};
