/*
 * Runs a child process with its output on a pipe and gathers what it prints until the pipe ends or
 * the patience runs out. One deadline covers the reading, and the exit code is asked for only when
 * the output ended in time. Failures come back in the result's problem text.
 */
#include "end_to_end/RunCommand.h"

#include "end_to_end/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

CommandResult RunCommand(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds patience) {
    CommandResult result;
    int output[2];
    // Close-on-exec keeps other programs started meanwhile from inheriting the write end, which
    // would hold back the end of output.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        result.problem = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    ChildProcessOptions options;
    options.arguments = arguments;
    options.environment = environment;
    options.outputDescriptor = output[1];
    auto child = ChildProcess::Start(options);
    ::close(output[1]);
    if (!child) {
        ::close(output[0]);
        result.problem = child.error();
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // This also keeps a negative timeout from poll, which would make it wait without limit.
        if (left.count() <= 0) {
            result.problem = arguments[0] + " did not end in time";
            break;
        }
        pollfd ready{output[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means that no process holds the write end any more.
        if (got <= 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output[0]);
    if (result.problem.empty()) {
        // Output can end just before the process does: if it closes after 19.9 of 20 seconds, 1.1
        // seconds remain for the exit.
        const auto code = child->WaitForExit(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now() + std::chrono::seconds(1)));
        if (code)
            result.exitCode = *code;
        else
            result.problem = arguments[0] + " did not end in time";
    }
    return result;
}
