#include "fileops/ExecuteFile.h"

#include "platform/FileServices.h"
#include "platform/ShellLauncher.h"

int ExecuteFile(std::uintptr_t owner, std::string_view file, std::string_view parameters,
                std::string_view directory, std::int16_t showCommand) {
    // A started X11 program is not owned by the window that started it.
    static_cast<void>(owner);
    return platform::ShellLauncher::execute(platform::fileServices(), file, parameters, directory,
                                            showCommand);
}
