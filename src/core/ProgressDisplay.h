#pragma once

#include "core/ProgressSink.h"
#include "platform/Seam.h"

// The one place through which a copy reports its progress.
class ProgressDisplay {
public:
    // The sink in use now.
    static ProgressSink& Sink() { return SinkSeam.get(); }

    // Where progress goes: the progress box of the program, unless a SeamGuard has put another
    // sink in its place (tests).
    static platform::Seam<ProgressSink> SinkSeam;
};
