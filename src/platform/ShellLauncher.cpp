#include "platform/ShellLauncher.h"

#include "platform/CodePage932.h"
#include "platform/private/HostCalls.h"

#include <cerrno>
#include <optional>

namespace platform {

namespace {

// What the child tells the launcher through the pipe when it cannot go on. A pipe that closes
// without a word means the program was started.
enum class LaunchStage : int { Fork, EnterDirectory, Exec };

struct LaunchFailure {
    LaunchStage stage;
    int error;
};

// Only calls safe between fork and exec here, and no allocation.
[[noreturn]] void failLaunch(int pipe, LaunchStage stage, int error, int status) {
    const LaunchFailure failure{stage, error};
    static_cast<void>(HostCalls::writeFully(pipe, &failure, sizeof failure));
    HostCalls::exitAtOnce(status);
}

bool isDirectory(const std::string& path) {
    const auto status = HostCalls::stat(path.c_str());
    return status && S_ISDIR(status->st_mode);
}

std::string absolutePath(const std::string& path) {
    if (path.starts_with('/'))
        return path;
    auto current = HostCalls::getcwd();
    if (!current)
        return path;
    std::string absolute = current->bytes();
    if (!absolute.ends_with('/'))
        absolute += '/';
    return absolute + path;
}

// Only absolute folders of PATH are searched: an empty or relative entry would mean whatever
// folder the user happens to be browsing.
std::optional<std::string> findOnPath(std::string_view name) {
    const char* path = HostCalls::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t position = 0;
    while (position <= folders.size()) {
        std::size_t end = folders.find(':', position);
        if (end == std::string_view::npos)
            end = folders.size();
        const std::string_view folder = folders.substr(position, end - position);
        if (folder.starts_with('/')) {
            std::string candidate = std::string(folder) + "/" + std::string(name);
            const auto status = HostCalls::stat(candidate.c_str());
            if (status && S_ISREG(status->st_mode) && HostCalls::access(candidate.c_str(), X_OK))
                return candidate;
        }
        position = end + 1;
    }
    return std::nullopt;
}

int resultOfMissing(const std::string& file, int error) {
    switch (error) {
    case ENOENT: {
        const std::string folder = file.substr(0, file.rfind('/') + 1);
        return isDirectory(folder) ? ShellLauncher::FileNotFound : ShellLauncher::PathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ShellLauncher::PathNotFound;
    case EACCES:
        return ShellLauncher::AccessDenied;
    default:
        return ShellLauncher::FileNotFound;
    }
}

int resultOfExecError(int error) {
    switch (error) {
    case ENOENT:
        return ShellLauncher::FileNotFound;
    case ENOTDIR:
        return ShellLauncher::PathNotFound;
    case ENOEXEC:
    case ELIBBAD:
        return ShellLauncher::BadFormat;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
        return ShellLauncher::OutOfMemory;
    default:
        return ShellLauncher::AccessDenied;
    }
}

// Double fork: the middle child starts a new session, forks the program and ends at once, so
// the program is adopted by init and nothing waits for it. A close-on-exec pipe carries an
// exec failure back, so the result says whether the program really started.
int spawnDetached(const std::string& executable, const std::vector<std::string>& arguments,
                  const std::string& workingDirectory, bool isOpener) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    const UniqueFd nullInput =
        HostCalls::open("/dev/null", O_RDONLY | O_CLOEXEC).value_or(UniqueFd(-1));
    auto pipe = HostCalls::pipe2(O_CLOEXEC);
    if (!pipe)
        return ShellLauncher::OutOfMemory;
    auto& [reading, writing] = *pipe;

    const auto middle = HostCalls::fork();
    if (!middle)
        return ShellLauncher::OutOfMemory;
    if (*middle == 0) {
        static_cast<void>(HostCalls::setsid());
        const auto program = HostCalls::fork();
        if (!program)
            failLaunch(writing.get(), LaunchStage::Fork, program.error(), 1);
        if (*program == 0) {
            HostCalls::restoreDefaultSignals();
            if (nullInput.get() > 0)
                static_cast<void>(HostCalls::dup2(nullInput.get(), 0));
            else if (nullInput.get() == 0)
                static_cast<void>(HostCalls::setDescriptorFlags(0, 0)); // kept across the exec
            if (!workingDirectory.empty())
                if (auto entered = HostCalls::chdir(workingDirectory.c_str()); !entered)
                    failLaunch(writing.get(), LaunchStage::EnterDirectory, entered.error(), 127);
            const int error = HostCalls::execv(executable.c_str(), argv.data());
            failLaunch(writing.get(), LaunchStage::Exec, error, 127);
        }
        HostCalls::exitAtOnce(0);
    }

    writing.reset();
    static_cast<void>(HostCalls::waitpid(*middle));

    LaunchFailure failure{};
    const std::size_t received =
        HostCalls::readFully(reading.get(), &failure, sizeof failure).value_or(0);
    if (received == 0)
        return ShellLauncher::Started;
    if (received < sizeof failure)
        return ShellLauncher::OutOfMemory;
    switch (failure.stage) {
    case LaunchStage::Fork:
        return ShellLauncher::OutOfMemory;
    case LaunchStage::EnterDirectory:
        return ShellLauncher::PathNotFound;
    case LaunchStage::Exec:
        return isOpener ? ShellLauncher::NoAssociation : resultOfExecError(failure.error);
    }
    return ShellLauncher::AccessDenied;
}

// How a file is launched: by the host itself, or through the desktop's opener.
enum class LaunchWay { Direct, Opener };

// A file with an execute bit is only a program when the host can start it: an executable image
// or a "#!" script. Media that keep no modes show every document with execute bits, and those
// must open like any other document. A file that cannot be read is left to the host: an
// execute-only program starts without read permission, and the host's refusal is the answer
// for anything else.
LaunchWay launchWayOf(const std::string& file, const struct stat& status) {
    if (!S_ISREG(status.st_mode) || (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0)
        return LaunchWay::Opener;
    // Non-blocking, so a FIFO put in the file's place meanwhile cannot hold the launch up.
    const auto content =
        HostCalls::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (!content)
        return LaunchWay::Direct;
    const auto opened = HostCalls::fstat(content->get());
    if (!opened || !S_ISREG(opened->st_mode))
        return LaunchWay::Opener;
    constexpr std::string_view image = "\x7f"
                                       "ELF";
    constexpr std::string_view script = "#!";
    char start[4];
    const std::size_t received =
        HostCalls::readFully(content->get(), start, sizeof start).value_or(0);
    const std::string_view head(start, received);
    return head.starts_with(image) || head.starts_with(script) ? LaunchWay::Direct
                                                               : LaunchWay::Opener;
}

} // namespace

int ShellLauncher::start(const HostPath& hostFile, const std::vector<std::string>& arguments,
                         const HostPath& hostWorkingDirectory) {
    if (hostFile.bytes().empty())
        return FileNotFound;
    // The program enters its working directory before it starts, so a relative name is made
    // absolute here, where it was meant.
    const std::string file = absolutePath(hostFile.bytes());
    const auto status = HostCalls::stat(file.c_str());
    if (!status)
        return resultOfMissing(file, status.error());
    const std::string workingDirectory = hostWorkingDirectory.bytes().empty()
                                             ? std::string()
                                             : absolutePath(hostWorkingDirectory.bytes());
    if (!workingDirectory.empty() && !isDirectory(workingDirectory))
        return PathNotFound;

    if (launchWayOf(file, *status) == LaunchWay::Direct) {
        std::vector<std::string> argv{file};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return spawnDetached(file, argv, workingDirectory, false);
    }
    const std::optional<std::string> opener = findOnPath("xdg-open");
    if (!opener)
        return NoAssociation;
    return spawnDetached(*opener, {*opener, file}, workingDirectory, true);
}

std::vector<std::string> ShellLauncher::splitParameters(std::string_view parameters) {
    // White space bytes are never the second byte of a double-byte character, so a plain byte
    // split keeps every character whole.
    constexpr std::string_view whiteSpace = " \t\r\n\v\f";
    std::vector<std::string> pieces;
    std::size_t position = parameters.find_first_not_of(whiteSpace);
    while (position != std::string_view::npos) {
        std::size_t end = parameters.find_first_of(whiteSpace, position);
        if (end == std::string_view::npos)
            end = parameters.size();
        pieces.push_back(CodePage932::toUtf8(parameters.substr(position, end - position)));
        position = parameters.find_first_not_of(whiteSpace, end);
    }
    return pieces;
}

int ShellLauncher::execute(FileServices& files, std::string_view file, std::string_view parameters,
                           std::string_view directory, std::int16_t showCommand) {
    // Windows shows or hides the started window; an X11 program decides that itself.
    static_cast<void>(showCommand);
    if (file.size() > MaxTextLength || parameters.size() > MaxTextLength ||
        directory.size() > MaxTextLength || file.empty())
        return FileNotFound;
    std::expected<HostPath, DosError> hostFile = files.hostPath(file);
    if (!hostFile) {
        switch (hostFile.error()) {
        case DosError::PathNotFound:
        case DosError::InvalidDrive:
            return PathNotFound;
        case DosError::AccessDenied:
            return AccessDenied;
        default:
            return FileNotFound;
        }
    }
    HostPath workingDirectory{std::string()};
    if (!directory.empty()) {
        std::expected<HostPath, DosError> hostDirectory = files.hostPath(directory);
        if (!hostDirectory)
            return PathNotFound;
        workingDirectory = std::move(*hostDirectory);
    }
    return start(*hostFile, splitParameters(parameters), workingDirectory);
}

} // namespace platform
