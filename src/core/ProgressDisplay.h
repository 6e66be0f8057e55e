#pragma once

#include "core/ProgressSink.h"
#include "platform/Seam.h"

// The one place through which a copy reports its progress.
class ProgressDisplay {
public:
    // The sink in use now.
    static ProgressSink& Sink() { return SinkSeam.get(); }

    // Where progress goes: until the program's start installs its progress box, a stand-in that
    // shows nothing and only waits for the copy; a SeamGuard may put another sink in place
    // (tests).
    static platform::Seam<ProgressSink> SinkSeam;
};
