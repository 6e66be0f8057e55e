#pragma once

#include "platform/FileServices.h"
#include "platform/HostPath.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Starts programs and opens documents the way the desktop's shell did: a program is started
// with an argument vector, a document is handed to xdg-open. No shell ever sees a name or a
// parameter. The started program runs detached (its own session, standard input from
// /dev/null) and is never waited for; no zombie is left behind.
class ShellLauncher {
public:
    // Results in the shell's convention: above 32 when started, an error code otherwise.
    static constexpr int Started = 33;
    static constexpr int FileNotFound = 2;
    static constexpr int PathNotFound = 3;
    static constexpr int AccessDenied = 5;
    static constexpr int OutOfMemory = 8;
    static constexpr int BadFormat = 11;
    static constexpr int NoAssociation = 31;

    // The longest text that fits the shell's 80-byte buffers; a longer one is refused, not cut.
    static constexpr std::size_t MaxTextLength = 79;

    // Starts a host file: a regular file with an execute bit that the host can start (an
    // executable image or a "#!" script, or one it may run but not read) runs itself with the
    // arguments; any other file, whatever its bits, is opened by the xdg-open found on PATH, and
    // the arguments are not used. An empty working directory keeps the process's own.
    static int start(const HostPath& hostFile, const std::vector<std::string>& arguments,
                     const HostPath& hostWorkingDirectory);

    // The program's launch: DOS texts (code page 932) resolved through the file services, the
    // parameter text split at white space. The show command has no meaning on this desktop and
    // is accepted as it is.
    static int execute(FileServices& files, std::string_view file, std::string_view parameters,
                       std::string_view directory, std::int16_t showCommand);

    // The parameter text split at white space, each piece converted to UTF-8.
    static std::vector<std::string> splitParameters(std::string_view parameters);
};

} // namespace platform
