#pragma once

#include <span>
#include <string>

// The program's command line, read before the window system is reached, so that --help and
// --version answer on a machine without a display too. The program takes no arguments of its
// own; Qt's own options (-platform NAME, -display DISPLAY, -style NAME, ...) are left to Qt.
class CommandLine {
public:
    enum class Request {
        Start,       // no option of the program's own: build the window
        ShowHelp,    // --help: print HelpText() and end with 0
        ShowVersion, // --version: print VersionText() and end with 0
        Refuse,      // anything else: print the refusal and end with ExitCodeForRefusal
    };

    struct Reading {
        Request request = Request::Start;
        // For Refuse: one line (without its line break) that names the argument refused.
        std::string refusal;
    };

    static constexpr int ExitCodeForRefusal = 2;

    // Reads the arguments after the program's name, left to right: the first --help, --version
    // or refused argument decides. A Qt option's value is taken as its value whatever it holds.
    static Reading Read(std::span<const char* const> arguments);

    // The usage line and what the options do, ending with a line break.
    static std::string HelpText();

    // "veko74 " and the version, ending with a line break.
    static std::string VersionText();
};
