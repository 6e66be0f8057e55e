/*
 * Starts openbox as a child process on a given display and hands it back once the display has a
 * window manager. The wait asks XSession::HasWindowManager through Eventually, so a caller that
 * gets a WindowManager can rely on a managed display.
 */
#include "end_to_end/WindowManager.h"

#include "end_to_end/Eventually.h"
#include "end_to_end/XSession.h"
#include "platform/Try.h"

std::expected<WindowManager, std::string> WindowManager::Start(const std::string& display,
                                                               const std::string& home,
                                                               const std::string& logFile) {
    if (!XSession::IsInstalled("openbox"))
        return std::unexpected("openbox is not installed (scripts/setup.sh installs it)");
    ChildProcessOptions options;
    // No session manager to talk to, and the settings of a fresh user.
    options.arguments = {"openbox", "--sm-disable"};
    options.environment = {"DISPLAY=" + display, "HOME=" + home,
                           std::string("PATH=") + XSession::SearchPath()};
    options.outputFile = logFile;
    auto started = VEKO74_TRY(ChildProcess::Start(options));
    // The process is wrapped before the wait, so the failure return below destroys the guard and
    // takes openbox with it.
    WindowManager manager(std::move(started));
    const XSession x(display);
    if (!Eventually([&] { return x.HasWindowManager(); }, "openbox to manage the display"))
        return std::unexpected("openbox did not take the display");
    return manager;
}
