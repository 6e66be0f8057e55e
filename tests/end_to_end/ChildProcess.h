#pragma once

#include <sys/types.h>

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <vector>

// How to start a child: its arguments (the first is found on PATH when it has no "/"), its whole
// environment as NAME=VALUE lines, its working directory, and where its input and output go.
struct ChildProcessOptions {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string workingDirectory; // empty: the test's own
    std::string inputFile;        // standard input read from here; empty: /dev/null
    std::string outputFile;       // standard output and error appended here; empty: /dev/null
    int outputDescriptor = -1;    // standard output goes here instead, when set
    int descriptorForThree = -1;  // handed to the child as its descriptor 3, when set
};

// A started program in a process group of its own. The group is killed and the child reaped
// when the guard goes, on every path, so a failing test leaves nothing running; the child is
// also killed should the test program itself die.
class ChildProcess {
public:
    // Starts the child; the error names what could not be started and why.
    static std::expected<ChildProcess, std::string> Start(const ChildProcessOptions& options);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t Pid() const { return pid_; }

    // The exit code once the child has ended (128 + the signal when one ended it); nothing while
    // it still runs after waiting up to the given time.
    std::optional<int> WaitForExit(std::chrono::milliseconds patience);

    // Kills the whole group at once and reaps the child, unless it has ended already.
    void Kill();

private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    // Waits for the child's end and keeps its exit code.
    void reap();

    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};
