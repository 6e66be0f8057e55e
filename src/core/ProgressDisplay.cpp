#include "core/ProgressDisplay.h"

#include "toolkit/ProgressBoxSink.h"

namespace {

ProgressSink& progressBox() {
    static ProgressBoxSink box;
    return box;
}

} // namespace

constinit platform::Seam<ProgressSink> ProgressDisplay::SinkSeam(&progressBox);
