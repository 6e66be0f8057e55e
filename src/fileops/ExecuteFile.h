#pragma once

#include "fileops/Launcher.h"
#include "platform/Seam.h"

#include <cstdint>
#include <string_view>

// The show command that shows the started window as it is.
inline constexpr std::int16_t SW_SHOW = 5;

// Hands a file to the desktop: a program is started, a document opened with the program the
// desktop associates with it, with the parameters and the directory as its working directory.
// Never waits for it and raises nothing; the result follows the shell's convention (above 32
// when started, an error code otherwise). A text over 79 bytes starts nothing. The owner is
// the main window's native handle; nothing on this desktop needs it, but callers give it as
// the shell asks for it. The launch goes through the launcher in place.
int ExecuteFile(std::uintptr_t owner, std::string_view file, std::string_view parameters,
                std::string_view directory, std::int16_t showCommand);

// Where launches go: to the desktop, unless a SeamGuard has put another launcher in its place
// (tests).
extern platform::Seam<Launcher> launcherSeam;
