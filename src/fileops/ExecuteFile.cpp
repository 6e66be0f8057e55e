#include "fileops/ExecuteFile.h"

#include "platform/FileServices.h"
#include "platform/ShellLauncher.h"
#include "platform/WaitingFileServices.h"

#include <string>

namespace {

// The desktop's own launch, through the program's file services.
class DesktopLauncher : public Launcher {
public:
    int Execute(std::string_view file, std::string_view parameters, std::string_view directory,
                std::int16_t showCommand) override {
        // Looking at the file may wait on its medium: it is one call there, made off the
        // window's thread; given up, nothing is started.
        return platform::WaitingFileServices::runAsOneCall(
            file, platform::ShellLauncher::PathNotFound,
            [file = std::string(file), parameters = std::string(parameters),
             directory = std::string(directory), showCommand] {
                return platform::ShellLauncher::execute(platform::fileServicesSeam.get(), file,
                                                        parameters, directory, showCommand);
            });
    }
};

Launcher& desktop() {
    static DesktopLauncher launcher;
    return launcher;
}

} // namespace

constinit platform::Seam<Launcher> launcherSeam(&desktop);

int ExecuteFile(std::uintptr_t owner, std::string_view file, std::string_view parameters,
                std::string_view directory, std::int16_t showCommand) {
    // A started X11 program is not owned by the window that started it.
    static_cast<void>(owner);
    return launcherSeam.get().Execute(file, parameters, directory, showCommand);
}
