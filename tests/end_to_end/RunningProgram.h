#pragma once

#include "end_to_end/ChildProcess.h"

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <vector>

// The built veko74, started as a user would start it: on the given display, in the given
// working directory, with a home of its own and nothing else of the test's environment but the
// sanitizers' settings. It is killed when the guard goes, unless it has ended by itself.
class RunningProgram {
public:
    struct Setting {
        std::string display;
        std::string workingDirectory;
        std::string home;                     // also holds the runtime folder the toolkit asks for
        std::string outputFile;               // what the program prints
        std::vector<std::string> environment; // further NAME=VALUE lines (the buses it meets)
        std::string preload; // a library of the tests put before the host's (a slow medium)
        std::string programsFirst = {}; // a folder searched before the system's on PATH, if any
        // A FIFO, if any: the process stands in its working directory and starts the program
        // only once a line was written to it (a test then changes what the medium answers).
        std::string startGate = {};
    };

    static std::expected<RunningProgram, std::string> Start(const Setting& setting);

    // The process's number, for sending it a signal.
    pid_t Pid() const { return process_.Pid(); }
    // The host path of the process's working directory right now; empty once it has ended.
    std::string WorkingDirectory() const;
    // The exit code once it has ended, waiting up to the given time.
    std::optional<int> WaitForExit(std::chrono::milliseconds patience) {
        return process_.WaitForExit(patience);
    }

private:
    explicit RunningProgram(ChildProcess process) : process_(std::move(process)) {}

    ChildProcess process_;
};
