/*
 * Turns a Setting into a command line, an environment and a working directory, and hands them to
 * ChildProcess, whose process the returned object then holds. Failures come back as text instead
 * of being thrown. WorkingDirectory later asks /proc about that same process, so a test can follow
 * where the program has gone.
 */
#include "end_to_end/RunningProgram.h"

#include "platform/Try.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include <filesystem>
#include <system_error>

#ifndef VEKO74_PROGRAM
#error "VEKO74_PROGRAM must name the built program"
#endif

std::expected<RunningProgram, std::string> RunningProgram::Start(const Setting& setting) {
    const std::string runtime = setting.home + "/runtime";
    // A folder left by an earlier start with the same home is accepted.
    if (::mkdir(runtime.c_str(), 0700) != 0 && errno != EEXIST)
        return std::unexpected("cannot make " + runtime);
    ChildProcessOptions options;
    options.arguments = {VEKO74_PROGRAM};
    // The shell receives the gate as $0 and the program as $1, so neither path needs quoting.
    // Opening the FIFO blocks until a writer comes, and exec keeps the process number, so Pid()
    // stays valid for the program.
    if (!setting.startGate.empty())
        options.arguments = {"/bin/sh", "-c", "read go <\"$0\" && exec \"$1\"", setting.startGate,
                             VEKO74_PROGRAM};
    // The colon is added only with a folder, since an empty PATH entry would mean the current
    // directory.
    const std::string path = (setting.programsFirst.empty() ? "" : setting.programsFirst + ":") +
                             "/usr/local/bin:/usr/bin:/bin";
    options.environment = {"DISPLAY=" + setting.display, "HOME=" + setting.home,
                           "XDG_RUNTIME_DIR=" + runtime, "PATH=" + path,
                           "QT_QPA_PLATFORM=xcb",        "LANG=C.UTF-8"};
    // A sanitizer build of the program keeps the settings the test run gives its own tests.
    for (const char* name : {"LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            options.environment.push_back(std::string(name) + "=" + value);
    // Options are joined by colons: "a=1" with a preload becomes "a=1:verify_asan_link_order=0".
    std::string sanitizer = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    if (!setting.preload.empty()) {
        options.environment.push_back("LD_PRELOAD=" + setting.preload);
        // The sanitizer's runtime then no longer comes first, which it would refuse.
        sanitizer += std::string(sanitizer.empty() ? "" : ":") + "verify_asan_link_order=0";
    }
    if (!sanitizer.empty())
        options.environment.push_back("ASAN_OPTIONS=" + sanitizer);
    options.environment.insert(options.environment.end(), setting.environment.begin(),
                               setting.environment.end());
    options.workingDirectory = setting.workingDirectory;
    options.outputFile = setting.outputFile;
    auto process = VEKO74_TRY(ChildProcess::Start(options));
    return RunningProgram(std::move(process));
}

std::string RunningProgram::WorkingDirectory() const {
    std::error_code error;
    const auto path =
        std::filesystem::read_symlink("/proc/" + std::to_string(process_.Pid()) + "/cwd", error);
    // The error_code overload reports a vanished process without throwing, so this can be polled.
    return error ? std::string() : path.string();
}
