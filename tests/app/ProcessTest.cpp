// The program as a process: it starts, closes by its close button with exit code 0, and ends
// with 255 when no window system can be reached.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

} // namespace
