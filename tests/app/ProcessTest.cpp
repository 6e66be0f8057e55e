// The program as a process: it starts, closes by its close button with exit code 0, ends with
// 255 when no window system can be reached, and answers its command line without one.
#include "support/TemporaryTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The program beside the tests: build/veko74 for build/tests/test_app.
std::string program() {
    if (const char* build = std::getenv("VEKO74_BUILD_DIR"))
        return std::string(build) + "/veko74";
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "veko74")
        .string();
}

// What run_program.sh prints: the program's own output and its "exit=N" line.
std::string run(const std::string& how) {
    const auto script = std::filesystem::path(__FILE__).parent_path() / "run_program.sh";
    const std::string command =
        "bash '" + script.string() + "' '" + program() + "' " + how + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    pclose(pipe);
    return output;
}

TEST(ProcessTest, StartsAndEndsWithCodeZeroWhenItsCloseButtonIsClicked) {
    ASSERT_TRUE(std::filesystem::exists(program())) << program();
    const std::string output = run("close-button");
    EXPECT_NE(output.find("exit=0\n"), std::string::npos) << output;
}

// Only the program's own line is printed, whichever platform Qt was to use.
TEST(ProcessTest, EndsWithCode255AndOneLineWhenNoWindowSystemCanBeReached) {
    ASSERT_TRUE(std::filesystem::exists(program())) << program();
    for (const char* how : {"no-display", "no-display-default-platform"}) {
        SCOPED_TRACE(how);
        EXPECT_EQ(run(how), "veko74: no window system can be reached\nexit=255\n");
    }
}

// What the program printed and how it ended.
struct Outcome {
    std::string standardOutput;
    std::string standardError;
    int exitCode = -1;
};

// Runs the program with these arguments and no display to reach; QT_QPA_PLATFORM is the given
// platform (none when empty). A program that would wait for a window is ended after 30 s.
Outcome runWithArguments(const std::vector<std::string>& arguments, const std::string& platform) {
    TemporaryTree tree;
    const std::string out = tree.path("out"), err = tree.path("err");
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
            !entry.starts_with("QT_QPA_PLATFORM="))
            environment.push_back(entry);
    }
    if (!platform.empty())
        environment.push_back("QT_QPA_PLATFORM=" + platform);
    std::vector<std::string> command{"timeout", "30", program()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> result;
        for (std::string& string : strings)
            result.push_back(string.data());
        result.push_back(nullptr);
        return result;
    };
    std::vector<char*> argv = pointers(command), envp = pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    Outcome outcome;
    if (posix_spawnp(&child, "timeout", &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status))
            outcome.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    outcome.standardOutput = tree.read("out");
    outcome.standardError = tree.read("err");
    return outcome;
}

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* platform; // QT_QPA_PLATFORM for the run
    std::string standardOutput;
    std::string standardError;
    int exitCode;
};

const std::string Help =
    "Usage: veko74 [--help | --version] [Qt option...]\n"
    "File browser, From/To panel and two code page 932 text editors in one window.\n"
    "\n"
    "  --help     show this help and end\n"
    "  --version  show the version and end\n"
    "\n"
    "Qt's own options work too, such as -platform NAME, -display DISPLAY and -style NAME.\n"
    "The program takes no other arguments; it starts in the current directory.\n";
const std::string Version = "veko74 " VEKO74_EXPECTED_VERSION "\n";
const std::string NoWindowSystem = "veko74: no window system can be reached\n";

// Every row runs without a display: --help and --version must not need one, and a command line
// the program accepts goes on to Qt, which then finds no window system (255).
const CommandLineCase CommandLines[] = {
    {"Help", {"--help"}, "xcb", Help, "", 0},
    {"HelpWithNoPlatformChosen", {"--help"}, "", Help, "", 0},
    {"Version", {"--version"}, "xcb", Version, "", 0},
    {"HelpAfterQtOptions", {"-platform", "xcb", "-reverse", "--help"}, "xcb", Help, "", 0},
    {"FirstOfHelpAndVersionDecides", {"--version", "--help"}, "xcb", Version, "", 0},
    {"VersionBeforeAnUnknownOption", {"--version", "--bogus"}, "xcb", Version, "", 0},
    {"UnknownLongOption",
     {"--bogus"},
     "xcb",
     "",
     "veko74: unknown option --bogus (see veko74 --help)\n",
     2},
    {"UnknownShortOption", {"-h"}, "xcb", "", "veko74: unknown option -h (see veko74 --help)\n", 2},
    {"UnknownOptionBeforeHelp",
     {"-x", "--help"},
     "xcb",
     "",
     "veko74: unknown option -x (see veko74 --help)\n",
     2},
    {"HelpWithAValue",
     {"--help=all"},
     "xcb",
     "",
     "veko74: unknown option --help=all (see veko74 --help)\n",
     2},
    {"AFileName",
     {"MEMO.TXT"},
     "xcb",
     "",
     "veko74: takes no arguments: MEMO.TXT (see veko74 --help)\n",
     2},
    {"AnArgumentAfterAQtOption",
     {"-reverse", "MEMO.TXT"},
     "xcb",
     "",
     "veko74: takes no arguments: MEMO.TXT (see veko74 --help)\n",
     2},
    {"QtOptionWithoutItsValue",
     {"-platform"},
     "xcb",
     "",
     "veko74: option -platform needs a value (see veko74 --help)\n",
     2},
    {"QtOptionJoinedWhereQtTakesNone",
     {"-platform=xcb"},
     "xcb",
     "",
     "veko74: unknown option -platform=xcb (see veko74 --help)\n",
     2},
    {"ControlBytesStayOnOneLine",
     {"--a\nb\x1b[31m"},
     "xcb",
     "",
     "veko74: unknown option --a\\x0Ab\\x1B[31m (see veko74 --help)\n",
     2},
    // -platform xcb wins over QT_QPA_PLATFORM=offscreen only when Qt receives it.
    {"QtPlatformOptionReachesQt", {"-platform", "xcb"}, "offscreen", "", NoWindowSystem, 255},
    {"QtOptionsWithDoubleDash", {"--platform", "xcb"}, "offscreen", "", NoWindowSystem, 255},
    {"QtOptionsOfEveryKind",
     {"-style=fusion", "-reverse", "-qwindowtitle", "--help", "-geometry", "640x480", "-session",
      "s"},
     "xcb",
     "",
     NoWindowSystem,
     255},
    {"NoArguments", {}, "xcb", "", NoWindowSystem, 255},
};

// Test names show the row's name, not its bytes.
void PrintTo(const CommandLineCase& row, std::ostream* out) {
    *out << row.name;
}

class CommandLineProcessTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineProcessTest, PrintsAndEndsAsTheTableSays) {
    ASSERT_TRUE(std::filesystem::exists(program())) << program();
    const CommandLineCase& row = GetParam();
    const Outcome outcome = runWithArguments(row.arguments, row.platform);
    EXPECT_EQ(outcome.standardOutput, row.standardOutput);
    EXPECT_EQ(outcome.standardError, row.standardError);
    EXPECT_EQ(outcome.exitCode, row.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineProcessTest, ::testing::ValuesIn(CommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
