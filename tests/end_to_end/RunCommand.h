#pragma once

#include <chrono>
#include <string>
#include <vector>

// What a short command printed on its standard output, and how it ended.
struct CommandResult {
    int exitCode = -1; // -1 when it could not be started or had to be killed
    std::string output;
    std::string problem; // why it could not be started or was killed, else empty
};

// Runs a short command (a tool such as xdotool) to its end with the given environment; one that
// is still running after the patience is killed with its group.
CommandResult RunCommand(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds patience = std::chrono::seconds(20));
