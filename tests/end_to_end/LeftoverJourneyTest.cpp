// The program started again after one of its runs was killed during a copy: the hidden file
// that run left is removed once the program looks at its folder, while a hidden file of another
// program, a temporary of a run that is still going and one another machine is writing on a
// share stay as they were.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace {

std::string contentOf(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The start of a process in clock ticks after the boot, as /proc shows it.
std::string startOf(pid_t process) {
    const std::string stat = contentOf("/proc/" + std::to_string(process) + "/stat");
    std::size_t at = stat.rfind(')') + 2;
    for (int field = 3; field < 22; ++field)
        at = stat.find(' ', at) + 1;
    return stat.substr(at, stat.find(' ', at) - at);
}

// The name a temporary of that process is given.
std::string temporaryOf(pid_t process, const std::string& start, const std::string& unique) {
    std::string boot;
    for (const char c : contentOf("/proc/sys/kernel/random/boot_id"))
        if (boot.size() < 8 && std::isxdigit(static_cast<unsigned char>(c)))
            boot += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ".v7-" + boot + "-" + std::to_string(process) + "-" + start + "-" + unique;
}

using LeftoverJourney = EndToEndFixture;

TEST_F(LeftoverJourney, WhatAKilledRunLeftGoesAndNothingElse) {
    // A run that has ended: its number and start are read before it is reaped.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string endedStart = startOf(ended);
    ::kill(ended, SIGKILL);
    ::waitpid(ended, nullptr, 0);
    const std::string leftover = temporaryOf(ended, endedStart, "Ab12Cd");
    const std::string inUse = temporaryOf(::getpid(), startOf(::getpid()), "Zz99Yy");
    const std::string part(1 << 20, 'p');
    files.addFile("NOTE.TXT", "note");
    files.addFile(leftover, part);
    files.addFile(inUse, "a copy still going");
    files.addFile(".v7AbCdEf", "another program's");
    // Of another boot: this machine's before it was started again (untouched since), or another
    // machine's copy still going on a share both see (written just now).
    std::string otherBoot = temporaryOf(::getpid(), "1", "Xx77Ww");
    otherBoot.replace(4, 8, otherBoot.substr(4, 8) == "00000000" ? "11111111" : "00000000");
    const std::string earlierBoot = otherBoot.substr(0, otherBoot.size() - 6) + "Ee55Ff";
    files.addFile(otherBoot, "another machine's copy still going");
    files.addFile(earlierBoot, part);
    const timespec longAgo[2] = {{0, 0}, {0, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, files.path(earlierBoot).c_str(), longAgo, 0), 0);
    files.addFile("SUB/NOTE.TXT", "old");
    files.addFile("SUB/" + leftover, part);
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    // The listing's sweep comes first; the copy's into SUB is queued behind it, so once SUB's
    // leftover is gone, the start folder has been looked at whole.
    ASSERT_NO_FATAL_FAILURE(StartCopyTo("SUB\\NOTE.TXT"));
    ASSERT_TRUE(Eventually([&] { return files.read("SUB/NOTE.TXT") == "note"; }, "the copy"));
    ASSERT_TRUE(
        Eventually([&] { return !files.exists("SUB/" + leftover); }, "SUB's leftover to go"));

    EXPECT_FALSE(files.exists(leftover));
    EXPECT_FALSE(files.exists(earlierBoot));
    EXPECT_EQ(files.read(otherBoot), "another machine's copy still going");
    EXPECT_EQ(files.read(inUse), "a copy still going");
    EXPECT_EQ(files.read(".v7AbCdEf"), "another program's");
    std::vector<std::string> kept{inUse, otherBoot, ".v7AbCdEf", "NOTE.TXT", "SUB"};
    std::ranges::sort(kept);
    std::vector<std::string> names = files.names();
    std::ranges::sort(names);
    EXPECT_EQ(names, kept);
    EXPECT_EQ(files.names("SUB"), std::vector<std::string>{"NOTE.TXT"});
}

} // namespace
