/*
 * Runs a private dbus-daemon, waits for its socket and asks it through gdbus for the address of
 * the accessibility bus, which later calls then use directly. Start has to succeed first, since
 * the environments and Call are built from the addresses it stores. The daemon lives as long as
 * the object that Start returns, while each question is a gdbus process of its own.
 */
#include "end_to_end/AccessibilityBus.h"

#include "end_to_end/Eventually.h"
#include "end_to_end/XSession.h"
#include "platform/Try.h"

#include <sys/stat.h>

#include <cerrno>
#include <regex>

std::expected<AccessibilityBus, std::string> AccessibilityBus::Start(const std::string& folder) {
    for (const char* tool : {"dbus-daemon", "gdbus"})
        if (!XSession::IsInstalled(tool))
            return std::unexpected(std::string(tool) +
                                   " is not installed (scripts/setup.sh installs it)");
    const std::string runtime = folder + "/bus-runtime";
    if (::mkdir(runtime.c_str(), 0700) != 0 && errno != EEXIST)
        return std::unexpected("cannot make " + runtime);
    const std::string socket = folder + "/session-bus";
    ChildProcessOptions options;
    // With --nofork the daemon stays the very process that ChildProcess holds, so killing that
    // process ends the bus.
    options.arguments = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                         "--address=unix:path=" + socket};
    options.environment = {"HOME=" + folder, "XDG_RUNTIME_DIR=" + runtime,
                           std::string("PATH=") + XSession::SearchPath()};
    options.outputFile = folder + "/session-bus.log";
    auto started = VEKO74_TRY(ChildProcess::Start(options));
    struct stat status {};
    // A started daemon is not yet a bus to connect to; its socket file appears a little later. On
    // a timeout, leaving the function destroys the guard and so kills the daemon.
    if (!Eventually([&] { return ::stat(socket.c_str(), &status) == 0; },
                    "the session bus's socket", std::chrono::seconds(10)))
        return std::unexpected("the session bus did not come up");
    AccessibilityBus bus(std::move(started), "unix:path=" + socket, runtime);
    // Asking the session bus for the accessibility bus starts it, as on a desktop.
    const CommandResult address =
        RunCommand({"gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                    "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"},
                   bus.environment(), std::chrono::seconds(20));
    std::smatch found;
    // gdbus prints a tuple such as ('unix:path=/x/bus',), from which the pattern takes the text
    // between the first two quotes: unix:path=/x/bus.
    if (address.exitCode != 0 || !std::regex_search(address.output, found, std::regex("'([^']+)'")))
        return std::unexpected("no accessibility bus: " + address.output + address.problem);
    bus.accessibilityAddress_ = found[1];
    return bus;
}

std::vector<std::string> AccessibilityBus::environment() const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + sessionAddress_, "XDG_RUNTIME_DIR=" + runtime_,
            std::string("PATH=") + XSession::SearchPath()};
}

std::vector<std::string> AccessibilityBus::ProgramEnvironment() const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + sessionAddress_, "QT_ACCESSIBILITY=1",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
}

AccessibilityBus::Answer AccessibilityBus::Call(const std::string& destination,
                                                const std::string& object,
                                                const std::string& method,
                                                const std::vector<std::string>& arguments,
                                                std::chrono::milliseconds patience) const {
    // gdbus takes its timeout in whole seconds: 2500 ms becomes 2, and 400 ms, which would round
    // down to 0, becomes 1.
    std::vector<std::string> command = {
        "gdbus",         "call",
        "--address",     accessibilityAddress_,
        "--dest",        destination,
        "--object-path", object,
        "--method",      method,
        "--timeout",     std::to_string(std::max<long>(1, patience.count() / 1000))};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto asked = std::chrono::steady_clock::now();
    // Five seconds beyond the patience let gdbus reach its own timeout first, so its error text
    // ends up in the answer.
    const CommandResult result =
        RunCommand(command, environment(), patience + std::chrono::seconds(5));
    Answer answer;
    answer.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    answer.arrived = result.exitCode == 0;
    answer.text = result.output + result.problem;
    return answer;
}
