/*
 * Starts Xvfb as a child and learns its display number through a pipe. The child writes the number
 * and a newline to the pipe, and the parent reads them within 30 seconds before it builds the
 * guard from the process and the name.
 */
#include "end_to_end/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

std::expected<XvfbDisplay, std::string> XvfbDisplay::Start(const std::string& logFile) {
    // Xvfb writes the number of the display it took to descriptor 3 once it is ready.
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return std::unexpected(std::string("pipe: ") + std::strerror(errno));
    ChildProcessOptions options;
    options.arguments = {
        "Xvfb",    "-displayfd", "3",
        "-screen", "0",          std::to_string(Width) + "x" + std::to_string(Height) + "x24",
        "-dpi",    "96",         "-nolisten",
        "tcp",     "-noreset"};
    options.environment = {"PATH=/usr/local/bin:/usr/bin:/bin"};
    options.outputFile = logFile;
    options.descriptorForThree = ready[1];
    // The parent's copy of the write end is closed right after the start. While it stayed open, a
    // server that died early would not end the pipe, and the loop below would wait out its whole
    // time.
    auto server = ChildProcess::Start(options);
    ::close(ready[1]);
    if (!server) {
        ::close(ready[0]);
        return std::unexpected(server.error());
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd wait{ready[0], POLLIN, 0};
        const int polled = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        // Zero means that the time ran out; the next pass finds none left and ends the loop.
        if (polled <= 0)
            continue;
        char buffer[32];
        const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ready[0]);
    // The number counts only with its newline: "12\n" becomes ":12", while a "1" cut off by the
    // time limit is refused, not taken for display 1.
    const auto end = number.find('\n');
    if (end == std::string::npos || end == 0)
        return std::unexpected("Xvfb did not report a display (see " + logFile + ")");
    return XvfbDisplay(std::move(*server), ":" + number.substr(0, end));
}
