#include "fileops/ExecuteFile.h"

#include "platform/FileServices.h"
#include "platform/ShellLauncher.h"

namespace {

// The desktop's own launch, through the program's file services.
class DesktopLauncher : public Launcher {
public:
    int Execute(std::string_view file, std::string_view parameters, std::string_view directory,
                std::int16_t showCommand) override {
        return platform::ShellLauncher::execute(platform::fileServices(), file, parameters,
                                                directory, showCommand);
    }
};

Launcher& desktop() {
    static DesktopLauncher launcher;
    return launcher;
}

} // namespace

constinit platform::Seam<Launcher> LauncherSeam(&desktop);

int ExecuteFile(std::uintptr_t owner, std::string_view file, std::string_view parameters,
                std::string_view directory, std::int16_t showCommand) {
    // A started X11 program is not owned by the window that started it.
    static_cast<void>(owner);
    return LauncherSeam.get().Execute(file, parameters, directory, showCommand);
}
