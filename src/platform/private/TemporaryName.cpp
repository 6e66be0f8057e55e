#include "platform/private/TemporaryName.h"

#include "platform/private/HostCalls.h"
#include "platform/private/HostFolder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <mutex>
#include <optional>

namespace platform {

namespace {

constexpr std::string_view Prefix = ".v7-";
constexpr std::size_t BootDigits = 8;
constexpr std::size_t UniqueCharacters = 6;

// A small file of /proc, whole; empty where it cannot be read.
std::string procFile(const std::string& path) {
    const auto fd = HostCalls::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (!fd)
        return {};
    char text[1024];
    const auto got = HostCalls::readFully(fd->get(), text, sizeof text);
    return std::string(text, got.value_or(0));
}

// The first hexadecimal digits of this boot's id; empty where the host does not say. Read with
// no lock held: a worker whose call is given up is parked inside its host call for good, and
// must not keep a lock that every later save would wait for.
std::string bootId() {
    static std::mutex lock;
    static std::optional<std::string> id;
    {
        const std::lock_guard held(lock);
        if (id)
            return *id;
    }
    std::string digits;
    for (const char c : procFile("/proc/sys/kernel/random/boot_id"))
        if (digits.size() < BootDigits && std::isxdigit(static_cast<unsigned char>(c)))
            digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::lock_guard held(lock);
    if (!id)
        id = digits.size() == BootDigits ? digits : std::string();
    return *id;
}

// When a process started, in clock ticks after the boot: the 22nd field of its /proc stat,
// counted after the closing parenthesis of its command name (which may hold spaces).
std::optional<unsigned long long> startOf(const std::string& statPath) {
    const std::string stat = procFile(statPath);
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::size_t at = close + 1;
    // Fields 3 to 21 come first.
    for (int field = 3; field <= 22; ++field) {
        at = stat.find_first_not_of(' ', at);
        if (at == std::string::npos)
            return std::nullopt;
        if (field == 22)
            break;
        at = stat.find(' ', at);
    }
    unsigned long long start = 0;
    const auto [end, error] = std::from_chars(stat.data() + at, stat.data() + stat.size(), start);
    if (error != std::errc() || end == stat.data() + at)
        return std::nullopt;
    return start;
}

// ".v7-BBBBBBBB-PID-START-" of this process; empty where the host does not tell its boot or
// its start, and then the name says only that it is the program's. Read again in a child made
// by fork, which is another process with a start of its own.
std::string ownPrefix() {
    static std::mutex lock;
    static pid_t readFor = 0;
    static std::string prefix;
    // The host is asked with the lock let go, as bootId says.
    const pid_t process = HostCalls::getpid();
    {
        const std::lock_guard held(lock);
        if (readFor == process)
            return prefix;
    }
    const auto start = startOf("/proc/self/stat");
    const std::string boot = bootId();
    std::string made = boot.empty() || !start
                           ? std::string()
                           : std::string(Prefix) + boot + "-" + std::to_string(process) + "-" +
                                 std::to_string(*start) + "-";
    const std::lock_guard held(lock);
    readFor = process;
    prefix = std::move(made);
    return prefix;
}

struct Maker {
    std::string boot;
    unsigned long long pid = 0;
    unsigned long long start = 0;
};

bool allOf(std::string_view text, int (*test)(int)) {
    return !text.empty() && std::ranges::all_of(text, [test](char c) {
        return test(static_cast<unsigned char>(c)) != 0;
    });
}

std::optional<unsigned long long> number(std::string_view digits) {
    unsigned long long value = 0;
    if (digits.empty() || digits.size() > 19 || !allOf(digits, [](int c) { return isdigit(c); }))
        return std::nullopt;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// The boot, process and start a name of the program's own tells.
std::optional<Maker> makerOf(std::string_view name) {
    if (!name.starts_with(Prefix))
        return std::nullopt;
    name.remove_prefix(Prefix.size());
    std::string_view parts[4];
    for (int i = 0; i < 3; ++i) {
        const auto dash = name.find('-');
        if (dash == std::string_view::npos)
            return std::nullopt;
        parts[i] = name.substr(0, dash);
        name.remove_prefix(dash + 1);
    }
    parts[3] = name;
    const bool lowerHex = std::ranges::all_of(
        parts[0], [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    if (parts[0].size() != BootDigits || !lowerHex || parts[3].size() != UniqueCharacters ||
        !allOf(parts[3], [](int c) { return isalnum(c); }))
        return std::nullopt;
    const auto pid = number(parts[1]);
    const auto start = number(parts[2]);
    if (!pid || !start || *pid == 0)
        return std::nullopt;
    return Maker{std::string(parts[0]), *pid, *start};
}

} // namespace

HostPath TemporaryName::patternIn(const HostPath& folder) {
    const std::string prefix = ownPrefix();
    // Without the host's word on whose it is, the name cannot be told from another process's:
    // no cleanup will ever take it.
    const std::string name = (prefix.empty() ? std::string(".v7") : prefix) + "XXXXXX";
    return HostFolder::join(folder, HostPath(name));
}

bool TemporaryName::isTemporary(std::string_view name) {
    return makerOf(name).has_value();
}

bool TemporaryName::isLeftover(std::string_view name, std::time_t lastModified) {
    const auto maker = makerOf(name);
    if (!maker || bootId().empty())
        return false;
    // Another boot's: this machine's before it was started again, or another machine's, still
    // being written, on a share both see. Only the first is untouched since this boot began.
    if (maker->boot != bootId())
        return lastModified < HostCalls::bootTime();
    if (HostCalls::access("/proc/self/stat", F_OK).has_value() == false)
        return false;
    const std::string stat = "/proc/" + std::to_string(maker->pid) + "/stat";
    if (const auto found = HostCalls::access(stat.c_str(), F_OK); !found)
        return found.error() == ENOENT;
    const auto start = startOf(stat);
    // A process of that number that started at another time took the number of one gone.
    return start && *start != maker->start;
}

} // namespace platform
