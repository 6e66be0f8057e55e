#pragma once

class ProgressSink;

// The one place through which a copy reports its progress: the sink put in place, else the
// progress box of the program.
class ProgressDisplay {
public:
    // The sink in use now.
    static ProgressSink& Sink();

    // Puts a sink in place of the progress box (nullptr restores it); returns the one before.
    static ProgressSink* ReplaceSink(ProgressSink* sink);
};
