#pragma once

#include "end_to_end/ChildProcess.h"

#include <expected>
#include <string>

// A small window manager (openbox, with its own default settings) on a display, for the
// journeys that only a window manager makes possible: Alt+F4, minimising and restoring. It is
// killed when the guard goes.
class WindowManager {
public:
    // Starts it and waits until it manages the display; the error says why it could not.
    static std::expected<WindowManager, std::string>
    Start(const std::string& display, const std::string& home, const std::string& logFile);

private:
    explicit WindowManager(ChildProcess process) : process_(std::move(process)) {}

    ChildProcess process_;
};
