#pragma once

#include <cstdint>
#include <string_view>

// Where the program's launches go. The program hands them to the desktop; a test puts a
// recorder in its place so that it can see at once what was asked and what came of it.
class Launcher {
public:
    virtual ~Launcher() = default;

    // Starts a file (DOS texts, code page 932) as ExecuteFile promises; the result follows the
    // shell's convention (above 32 when started, an error code otherwise).
    virtual int Execute(std::string_view file, std::string_view parameters,
                        std::string_view directory, std::int16_t showCommand) = 0;
};
