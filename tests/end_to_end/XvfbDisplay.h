#pragma once

#include "end_to_end/ChildProcess.h"

#include <expected>
#include <string>

// A virtual X server of its own, 1024 × 768 at 96 dots per inch, on a display number it found
// free itself. The server is killed when the guard goes.
class XvfbDisplay {
public:
    // The screen's size in pixels.
    static constexpr int Width = 1024;
    static constexpr int Height = 768;

    // Starts Xvfb and waits until it takes connections; the error says why it could not.
    static std::expected<XvfbDisplay, std::string> Start(const std::string& logFile);

    // The DISPLAY value, such as ":12".
    const std::string& Name() const { return name_; }

private:
    XvfbDisplay(ChildProcess server, std::string name)
        : server_(std::move(server)), name_(std::move(name)) {}

    ChildProcess server_;
    std::string name_;
};
