#include "app/CommandLine.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

enum class Value {
    None,     // a switch: -reverse
    Separate, // the next argument: -platform offscreen
    Either,   // the next argument or after "=": -style fusion, -style=fusion
};

struct QtOption {
    std::string_view name;
    Value value;
};

// The options Qt 6 takes out of the command line itself (QGuiApplication, QApplication and the
// X11 platform); each also works with two dashes. Any other option is one the program does not
// know.
constexpr std::array QtOptions{
    QtOption{"platform", Value::Separate},
    QtOption{"platformpluginpath", Value::Separate},
    QtOption{"platformtheme", Value::Separate},
    QtOption{"plugin", Value::Separate},
    QtOption{"qwindowgeometry", Value::Separate},
    QtOption{"qwindowicon", Value::Separate},
    QtOption{"qwindowtitle", Value::Separate},
    QtOption{"session", Value::Separate},
    QtOption{"reverse", Value::None},
    QtOption{"testability", Value::None},
    QtOption{"qmljsdebugger", Value::Either},
    QtOption{"style", Value::Either},
    QtOption{"stylesheet", Value::Either},
    QtOption{"widgetcount", Value::None},
    QtOption{"display", Value::Separate},
    QtOption{"geometry", Value::Separate},
    QtOption{"title", Value::Separate},
    QtOption{"icon", Value::Separate},
    QtOption{"name", Value::Separate},
    QtOption{"visual", Value::Separate},
    QtOption{"nograb", Value::None},
    QtOption{"dograb", Value::None},
};

// The argument as it can be shown on one line of a terminal: control bytes as \xNN, so that a
// refused argument can neither break the line nor send the terminal a command.
std::string shown(std::string_view argument) {
    std::string text;
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            text += escape;
        } else {
            text += c;
        }
    }
    return text;
}

CommandLine::Reading refuse(std::string line) {
    return {CommandLine::Request::Refuse, "veko74: " + line + " (see veko74 --help)"};
}

} // namespace

CommandLine::Reading CommandLine::Read(std::span<const char* const> arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help")
            return {Request::ShowHelp, {}};
        if (argument == "--version")
            return {Request::ShowVersion, {}};
        if (argument.size() < 2 || argument[0] != '-')
            return refuse("takes no arguments: " + shown(argument));
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        std::string_view joined;
        const bool hasJoined = name.find('=') != std::string_view::npos;
        if (hasJoined) {
            joined = name.substr(name.find('=') + 1);
            name = name.substr(0, name.find('='));
        }
        const QtOption* option = nullptr;
        for (const QtOption& candidate : QtOptions)
            if (candidate.name == name)
                option = &candidate;
        if (option == nullptr || (hasJoined && option->value != Value::Either))
            return refuse("unknown option " + shown(argument));
        if (option->value == Value::None || hasJoined)
            continue;
        if (i + 1 == arguments.size())
            return refuse("option " + shown(argument) + " needs a value");
        ++i;
    }
    return {Request::Start, {}};
}

std::string CommandLine::HelpText() {
    return "Usage: veko74 [--help | --version] [Qt option...]\n"
           "File browser, From/To panel and two code page 932 text editors in one window.\n"
           "\n"
           "  --help     show this help and end\n"
           "  --version  show the version and end\n"
           "\n"
           "Qt's own options work too, such as -platform NAME, -display DISPLAY and -style NAME.\n"
           "The program takes no other arguments; it starts in the current directory.\n";
}

std::string CommandLine::VersionText() {
    return "veko74 " VEKO74_VERSION "\n";
}
