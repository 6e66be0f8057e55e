/*
 * Runs the test file system as a child process and steers it with text commands over a Unix
 * socket. mount() creates a control folder for the socket and the log, forks the daemon, and polls
 * until the kernel lists the mount and the socket answers. The other methods each send one command
 * on a connection of its own and throw when the answer is not usable, except requestsByKind(),
 * which returns what it got. The destructor undoes the steps: release, unmount, end the daemon,
 * remove the folder.
 */
#include "support/HeldVolume.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

std::string socketOf(const std::string& folder) {
    return folder + "/control";
}

// Whether the kernel shows the test file system mounted there.
bool isMounted(const std::string& mountPoint) {
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        // The mount point is the fifth field of a mountinfo line, after the two ids, the device
        // and the root.
        fields >> id >> parent >> device >> root >> point;
        // The type follows the " - " separator and comes from subtype=veko74 in mount()'s
        // arguments, so the two must change together. Checking it keeps another file system
        // mounted at the same point from counting.
        if (point == mountPoint && line.find(" - fuse.veko74 ") != std::string::npos)
            return true;
    }
    return false;
}

// Runs a program to its end; its exit status, or -1.
int run(const char* const arguments[]) {
    pid_t child = -1;
    if (posix_spawnp(&child, arguments[0], nullptr, nullptr, const_cast<char* const*>(arguments),
                     environ) != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait; without the retry the status would be read before the
    // program had ended.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for the daemon to end, for at most this long; true when it has.
bool reaped(pid_t daemon, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const pid_t gone = waitpid(daemon, nullptr, WNOHANG);
        // waitpid gives 0 while the daemon still runs. ECHILD means there is no such child left to
        // wait for, which counts as ended too.
        if (gone == daemon || (gone < 0 && errno == ECHILD))
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
}

std::string logOf(const std::string& folder) {
    std::ifstream log(folder + "/log");
    std::ostringstream text;
    text << log.rdbuf();
    return text.str();
}

} // namespace

std::expected<std::string, std::string> HeldVolume::laneMountPoint() {
#ifndef VEKO74_HELD_VOLUME_DAEMON
    return std::unexpected(std::string("the test file system was not built (no libfuse3 found)"));
#else
    const char* kind = std::getenv("VEKO74_MEDIA_KIND");
    if (kind == nullptr || std::strcmp(kind, "held") != 0)
        return std::unexpected(std::string("no held volume here; scripts/with-test-media.sh ") +
                               "gives its \"held\" medium a mount namespace of its own for these");
    const passwd* user = getpwuid(geteuid());
    if (user == nullptr)
        return std::unexpected(std::string("this user has no name"));
    const std::string place = std::string("/media/") + user->pw_name + "/HELD";
    struct stat status {};
    // The folder must already exist: the lane prepares it, and its own reason in VEKO74_MEDIA_SKIP
    // is passed on when it could not.
    if (::stat(place.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        const char* why = std::getenv("VEKO74_MEDIA_SKIP");
        return std::unexpected("held medium: " +
                               std::string(why != nullptr && *why != '\0'
                                               ? why
                                               : "the lane made no mount point " + place));
    }
    return place;
#endif
}

std::expected<HeldVolume, std::string> HeldVolume::mount(const std::string& servedFolder,
                                                         const std::string& mountPoint) {
#ifndef VEKO74_HELD_VOLUME_DAEMON
    (void)servedFolder;
    (void)mountPoint;
    return std::unexpected(std::string("the test file system was not built (no libfuse3 found)"));
#else
    // Built first so that its destructor cleans up on every early return below, taking care of
    // whichever of the folder and the daemon has been set by then.
    HeldVolume volume;
    char pattern[] = "/tmp/v7hXXXXXX";
    // mkdtemp replaces the X's in place, hence the writable array. The short path also matters:
    // the socket's path comes to 22 characters and has to fit in sun_path.
    if (!mkdtemp(pattern))
        return std::unexpected(std::string("no control folder: ") + std::strerror(errno));
    volume.controlFolder_ = pattern;
    volume.mountPoint_ = mountPoint;
    const std::string socket = socketOf(volume.controlFolder_);
    const std::string log = volume.controlFolder_ + "/log";
    // Taken before the fork so that the child can tell whether its parent is still the same
    // process.
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        return std::unexpected(std::string("cannot start the daemon: ") + std::strerror(errno));
    if (child == 0) {
        // A test program that dies takes the daemon with it: its volume then fails every
        // request at once instead of holding them.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent id reveals that case.
        if (getppid() != parent)
            _exit(127);
        // The descriptor itself closes at execv, while the copies made by dup2 stay open as the
        // daemon's output.
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (output >= 0) {
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
        }
        const char* arguments[] = {VEKO74_HELD_VOLUME_DAEMON,
                                   servedFolder.c_str(),
                                   socket.c_str(),
                                   mountPoint.c_str(),
                                   "-o",
                                   "fsname=veko74-held,subtype=veko74",
                                   nullptr};
        execv(arguments[0], const_cast<char* const*>(arguments));
        // Reached only when execv fails. _exit skips the exit handlers and buffered output
        // inherited from the test program.
        _exit(127);
    }
    volume.daemon_ = child;
    const auto until = std::chrono::steady_clock::now() + 10s;
    // Both conditions are needed, since the mount and the control socket may become ready at
    // different times. command() returns an empty string while nobody listens, which makes it fit
    // for polling.
    while (!isMounted(mountPoint) || volume.command("count").empty()) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            // The daemon has just been reaped, so its number may be reused; -1 keeps the
            // destructor from signalling a stranger.
            volume.daemon_ = -1;
            return std::unexpected("the test file system did not mount: " +
                                   logOf(volume.controlFolder_));
        }
        if (std::chrono::steady_clock::now() >= until)
            return std::unexpected(std::string("the test file system did not mount in 10 s"));
        std::this_thread::sleep_for(10ms);
    }
    // Requests that arrived while the volume was coming up are left out of the test's counts.
    volume.resetCounts();
    return volume;
#endif
}

HeldVolume::HeldVolume(HeldVolume&& other) noexcept
    : mountPoint_(std::move(other.mountPoint_)), controlFolder_(std::move(other.controlFolder_)),
      daemon_(other.daemon_) {
    // With -1 and an empty folder the moved-from object's destructor does nothing. The string is
    // cleared explicitly because a move leaves its content unspecified.
    other.daemon_ = -1;
    other.controlFolder_.clear();
}

HeldVolume::~HeldVolume() {
    // command() is called instead of release(), which throws on a bad answer; an exception leaving
    // a destructor would end the program.
    if (daemon_ > 0) {
        // Requests under way go on first, so that the unmount and the daemon's end wait on
        // nothing; a lazy unmount leaves the mount point at once even while a file is open.
        command("release");
        const char* unmount[] = {"fusermount3", "-u", "-z", mountPoint_.c_str(), nullptr};
        run(unmount);
        kill(daemon_, SIGTERM);
        // SIGTERM gives the daemon up to five seconds to finish; after that SIGKILL ends it, and
        // the second wait collects it.
        if (!reaped(daemon_, 5s)) {
            kill(daemon_, SIGKILL);
            reaped(daemon_, 5s);
        }
    }
    if (!controlFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(controlFolder_, ignored);
    }
}

// Sends one line and reads until the daemon closes the connection. Any failure to connect or send
// gives an empty string, so callers treat an empty answer as no answer.
std::string HeldVolume::command(const std::string& line) {
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return {};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketOf(controlFolder_);
    // At most one byte less than the array is copied, and the zeroed address supplies the
    // terminator.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    std::string answer;
    if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const std::string sent = line + "\n";
        if (write(connection, sent.data(), sent.size()) == static_cast<ssize_t>(sent.size())) {
            char chunk[512];
            for (ssize_t got; (got = read(connection, chunk, sizeof chunk)) > 0;)
                answer.append(chunk, static_cast<std::size_t>(got));
        }
    }
    close(connection);
    return answer;
}

void HeldVolume::hold() {
    if (command("hold") != "ok\n")
        throw std::runtime_error("the test file system did not take \"hold\"");
}

void HeldVolume::release() {
    if (command("release") != "ok\n")
        throw std::runtime_error("the test file system did not take \"release\"");
}

void HeldVolume::delayEachRequest(std::chrono::microseconds pause) {
    // The pause travels as whole microseconds: 2 ms is sent as "delay 2000".
    if (command("delay " + std::to_string(pause.count())) != "ok\n")
        throw std::runtime_error("the test file system did not take \"delay\"");
}

unsigned long HeldVolume::requests() {
    const std::string answer = command("count");
    if (answer.empty())
        throw std::runtime_error("the test file system gave no count");
    // stoul stops at the first character that is not a digit, so "12\n" gives 12.
    return std::stoul(answer);
}

unsigned long HeldVolume::requestsFrom(pid_t thread) {
    const std::string answer = command("from " + std::to_string(thread));
    if (answer.empty())
        throw std::runtime_error("the test file system gave no count");
    return std::stoul(answer);
}

std::string HeldVolume::requestsByKind() {
    std::string answer = command("counts");
    // The closing "end" line is protocol, not a count, and is cut off.
    if (const auto end = answer.rfind("end\n"); end != std::string::npos)
        answer.erase(end);
    return answer;
}

void HeldVolume::resetCounts() {
    if (command("reset") != "ok\n")
        throw std::runtime_error("the test file system did not take \"reset\"");
}
