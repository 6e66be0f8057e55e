/*
 * Starts a program in its own process group and makes sure that the group ends with the guard.
 * Start forks, then waits on a pipe until the child has either become the program or reported why
 * it could not. Afterwards WaitForExit and Kill both kill the group before reaping the child. A
 * stored exit code marks the child as reaped, and from then on its number is neither signalled nor
 * waited for.
 */
#include "end_to_end/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// The pointers lead into the given strings, which must outlive the result unchanged. The null at
// the end is how exec finds the end of the list.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (const std::string& text : texts)
        result.push_back(const_cast<char*>(text.c_str()));
    result.push_back(nullptr);
    return result;
}

// An ordinary exit keeps its code, and a signal gives 128 plus its number, so SIGTERM (15) gives
// 143.
int exitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

[[noreturn]] void failInChild(int report, int error) {
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
}

// Runs in the child between fork and exec: only async-signal-safe calls, and a failure is
// written to the report pipe as an errno value.
[[noreturn]] void becomeChild(const ChildProcessOptions& options, char** arguments,
                              char** environment, int report, pid_t parent) {
    auto fail = [report](int error) { failInChild(report, error); };
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after the prctl call. If it died before, the
    // child already has another parent and ends here.
    if (::getppid() != parent)
        ::_exit(127);
    const int input =
        ::open(options.inputFile.empty() ? "/dev/null" : options.inputFile.c_str(), O_RDONLY);
    const int output = options.outputFile.empty() ? ::open("/dev/null", O_WRONLY)
                                                  : ::open(options.outputFile.c_str(),
                                                           O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (input < 0 || output < 0)
        fail(errno);
    ::dup2(input, 0);
    ::dup2(options.outputDescriptor >= 0 ? options.outputDescriptor : output, 1);
    ::dup2(output, 2);
    if (options.descriptorForThree >= 0) {
        // dup2 of a descriptor onto itself leaves its close-on-exec flag set, so a descriptor that
        // is already 3 has the flag cleared by hand. A copy made by dup2 starts without it.
        if (options.descriptorForThree == 3)
            ::fcntl(3, F_SETFD, 0);
        else if (::dup2(options.descriptorForThree, 3) < 0)
            fail(errno);
    }
    if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0)
        fail(errno);
    ::execvpe(arguments[0], arguments, environment);
    failInChild(report, errno);
}

} // namespace

std::expected<ChildProcess, std::string> ChildProcess::Start(const ChildProcessOptions& options) {
    if (options.arguments.empty())
        return std::unexpected("nothing to start");
    // Both lists are built before the fork, because allocating memory is not async-signal-safe in
    // the child.
    std::vector<char*> arguments = pointers(options.arguments);
    std::vector<char*> environment = pointers(options.environment);
    int report[2];
    // Close-on-exec makes the pipe tell the outcome: a successful exec closes the child's end and
    // the read below gives 0 bytes, while a failure delivers an errno value first.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return std::unexpected(std::string("pipe: ") + std::strerror(errno));
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return std::unexpected(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0)
        becomeChild(options, arguments.data(), environment.data(), report[1], parent);
    // Also from here, so that a kill of the group cannot come before the child made it.
    ::setpgid(pid, pid);
    ::close(report[1]);
    int error = 0;
    ssize_t got;
    do
        got = ::read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    ChildProcess child(pid);
    if (got > 0) {
        // The child exits right after reporting, so this wait reaps it.
        child.WaitForExit(std::chrono::seconds(5));
        return std::unexpected(options.arguments[0] + ": " + std::strerror(error));
    }
    return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), exitCode_(other.exitCode_) {
    // Without a number the moved-from guard has nothing to kill, so the child has one owner.
    other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The child held so far must end before its number is overwritten, or nothing could reap
        // it any more.
        Kill();
        pid_ = other.pid_;
        exitCode_ = other.exitCode_;
        other.pid_ = -1;
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    Kill();
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds patience) {
    if (exitCode_ || pid_ < 0)
        return exitCode_;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Looked at without reaping, so that the group's number cannot be taken by another
        // process before whatever the child left in it is killed.
        siginfo_t info{};
        // While the child still runs, WNOHANG makes the call succeed with si_pid left at 0, hence
        // the comparison with pid_.
        const int looked =
            ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
        if (looked == 0 && info.si_pid == pid_) {
            ::kill(-pid_, SIGKILL);
            reap();
            return exitCode_;
        }
        if (looked < 0 && errno != EINTR)
            return std::nullopt;
        // The deadline is checked after the look, so a patience of 0 still notices a child that
        // has already ended.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ChildProcess::Kill() {
    if (pid_ < 0 || exitCode_)
        return;
    ::kill(-pid_, SIGKILL);
    reap();
}

void ChildProcess::reap() {
    int status = 0;
    pid_t done;
    do
        done = ::waitpid(pid_, &status, 0);
    while (done < 0 && errno == EINTR);
    // A failed wait stores -1 rather than nothing, so later calls still take the child as
    // finished.
    exitCode_ = done == pid_ ? exitCodeOf(status) : -1;
}
