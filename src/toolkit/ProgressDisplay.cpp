/*
 * Hands out the sink for a copy's progress: the replacement while one is set, else a
 * ProgressBoxSink built on first need.
 */
#include "toolkit/ProgressDisplay.h"

#include "toolkit/ProgressBoxSink.h"

namespace {

ProgressSink* replacement = nullptr;

} // namespace

ProgressSink& ProgressDisplay::Sink() {
    if (replacement != nullptr)
        return *replacement;
    static ProgressBoxSink box;
    return box;
}

ProgressSink* ProgressDisplay::ReplaceSink(ProgressSink* sink) {
    ProgressSink* previous = replacement;
    replacement = sink;
    return previous;
}
