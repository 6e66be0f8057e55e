// The names of the program's temporaries say whose they are: one whose process has ended (or
// was of an earlier boot, and untouched since this one began) is a leftover, one of a process still
// running is in use, and a name the program does not give is never its own.
#include "platform/private/TemporaryName.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <string>

using platform::TemporaryName;

namespace {

std::string ownName() {
    const std::string pattern = TemporaryName::patternIn(platform::HostPath("/d")).bytes();
    return pattern.substr(3, pattern.size() - 3 - 6) + "Ab12Cd";
}

// The name with its boot, process or start part (counted from 0 after ".v7") replaced.
std::string withPart(const std::string& name, int part, const std::string& value) {
    std::size_t from = 4; // after ".v7-"
    for (int i = 0; i < part; ++i)
        from = name.find('-', from) + 1;
    const std::size_t to = name.find('-', from);
    return name.substr(0, from) + value + name.substr(to);
}

TEST(TemporaryName, OnlyTheNameOfAnEndedProcessOfTheProgramIsALeftover) {
    const std::string own = ownName();
    // A child that has ended: its number and start time are read before it is reaped.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::size_t at = text.rfind(')') + 2;
    for (int field = 3; field < 22; ++field)
        at = text.find(' ', at) + 1;
    const std::string childStart = text.substr(at, text.find(' ', at) - at);
    const std::string ended = withPart(withPart(own, 1, std::to_string(child)), 2, childStart);

    const std::string otherBoot = withPart(own, 0, "00000000") == own
                                      ? withPart(own, 0, "11111111")
                                      : withPart(own, 0, "00000000");
    const std::time_t now = ::time(nullptr);
    const std::time_t beforeThisBoot = 0;
    const struct {
        const char* name;
        std::string entry;
        std::time_t modified;
        bool temporary;
        bool leftover;
    } rows[] = {
        {"this process's own, in use", own, now, true, false},
        {"of a process that has ended", ended, now, true, true},
        {"of this process's number but another start: the number was taken again",
         withPart(own, 2, "1"), now, true, true},
        {"of an earlier boot, untouched since this one began", otherBoot, beforeThisBoot, true,
         true},
        {"of another boot, written since this one began: another machine's, on a share", otherBoot,
         now, true, false},
        {"the name temporaries had before, which says nothing of whose it is", ".v7Ab12Cd",
         beforeThisBoot, false, false},
        {"a boot part that is not hexadecimal", withPart(own, 0, "ZZZZZZZZ"), beforeThisBoot, false,
         false},
        {"a process part that is not a number", withPart(own, 1, "12a"), beforeThisBoot, false,
         false},
        {"the unique part too short", own.substr(0, own.size() - 1), beforeThisBoot, false, false},
        {"a file of another program", "notes.txt", beforeThisBoot, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TemporaryName::isTemporary(row.entry), row.temporary) << row.entry;
        EXPECT_EQ(TemporaryName::isLeftover(row.entry, row.modified), row.leftover) << row.entry;
    }
}

} // namespace
