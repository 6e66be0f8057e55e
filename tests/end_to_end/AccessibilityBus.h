#pragma once

#include "end_to_end/ChildProcess.h"
#include "end_to_end/RunCommand.h"

#include <chrono>
#include <expected>
#include <string>
#include <vector>

// A session bus of the test's own with the desktop's accessibility bus behind it, the way a
// screen reader finds the programs of a desktop; both go with the guard. Calls on the
// accessibility bus are made with gdbus, as any client of the bus makes them.
class AccessibilityBus {
public:
    // Starts the session bus in the folder given (its socket, the buses' runtime folder) and
    // brings up the accessibility bus behind it; the error says why it could not.
    static std::expected<AccessibilityBus, std::string> Start(const std::string& folder);

    // What a program needs to find the buses and to offer its windows there.
    std::vector<std::string> ProgramEnvironment() const;

    // One call on the accessibility bus: the answer (gdbus's text of it), or why none came
    // within patience.
    struct Answer {
        bool arrived = false;
        std::string text;
        std::chrono::milliseconds took{0};
    };
    Answer Call(const std::string& destination, const std::string& object,
                const std::string& method, const std::vector<std::string>& arguments = {},
                std::chrono::milliseconds patience = std::chrono::seconds(10)) const;

private:
    AccessibilityBus(ChildProcess session, std::string sessionAddress, std::string runtime)
        : session_(std::move(session)), sessionAddress_(std::move(sessionAddress)),
          runtime_(std::move(runtime)) {}
    std::vector<std::string> environment() const;

    ChildProcess session_;
    std::string sessionAddress_;
    std::string runtime_;
    std::string accessibilityAddress_;
};
