// A copy or a save killed outright (SIGKILL) at each of its system calls that change files,
// with and without files that have no name, and the program started again: what the killed
// process left of its own goes as soon as the folder is listed, the file keeps its former
// bytes or has all of the new ones, and nothing another program made, nor a temporary still in
// use, is touched. The kill is strace's, at the entry of the call: the call itself never runs.
#include "platform/private/DosFileSystem.h"
#include "platform/private/DriveTable.h"
#include "platform/private/LeftoverSweep.h"
#include "platform/private/TemporaryName.h"
#include "support/ScratchVolume.h"
#include "support/TemporaryTree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using platform::HostPath;

namespace {

// The calls a kill is tried at. The sweep's own thread makes none of them where nothing is left
// to sweep, so their counts are the write's alone.
const std::set<std::string> KillPoints = {"write",     "fsync",     "fchmod",   "fchown",
                                          "linkat",    "rename",    "renameat", "renameat2",
                                          "ftruncate", "fallocate", "unlink",   "unlinkat"};

// Runs the program given with its arguments and waits for it; its wait status, or -1.
int run(const std::vector<std::string>& arguments) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // LeakSanitizer stops the world with ptrace, which a traced process cannot.
        const char* asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child ? status : -1;
}

// A call of the write: its name and which call of that name it is in the process, from 1.
struct Moment {
    std::string call;
    int number;
};

std::string describe(const Moment& moment) {
    return "killed at " + moment.call + " number " + std::to_string(moment.number);
}

// Every call of the kill points the write makes, in order, read from strace's record of a run.
std::vector<Moment> momentsOf(const std::string& record) {
    std::ifstream in(record);
    std::vector<Moment> moments;
    std::map<std::string, int> counted;
    bool begun = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string pid;
        words >> pid;
        std::string rest;
        std::getline(words, rest);
        const auto name = rest.substr(rest.find_first_not_of(' '));
        const std::string call = name.substr(0, name.find('('));
        if (call == "access" && name.find("/veko74-killed-write-begins") != std::string::npos)
            begun = true;
        if (!KillPoints.contains(call))
            continue;
        const int number = ++counted[call];
        if (begun)
            moments.push_back({call, number});
    }
    return moments;
}

std::string tracedCalls() {
    std::string calls = "access";
    for (const std::string& call : KillPoints)
        calls += "," + call;
    return calls;
}

struct Case {
    const char* name;
    const char* form;   // "unnamed" or "hidden"
    const char* writer; // "copy" or "save"
    bool targetExists;
};

const Case Cases[] = {
    {"a copy over a file, in a file without a name", "unnamed", "copy", true},
    {"a copy to a new name, in a file without a name", "unnamed", "copy", false},
    {"a save over a file, in a file without a name", "unnamed", "save", true},
    {"a save of a new file, in a file without a name", "unnamed", "save", false},
    {"a copy over a file, in a hidden file", "hidden", "copy", true},
    {"a copy to a new name, in a hidden file", "hidden", "copy", false},
    {"a save over a file, in a hidden file", "hidden", "save", true},
    {"a save of a new file, in a hidden file", "hidden", "save", false},
};

bool folderTakesUnnamedFiles(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

const std::string Former = "former bytes\r\n";
const std::string Next(3 << 19, 'n');
// A file of another program's under the name the program's temporaries had before, and one
// that only looks like the program's own.
const std::string Foreign = ".v7AbCdEf";
const std::string LooksOwn = ".v7-notours-1-2-XXXXXX";

class KilledWrite : public testing::Test {
protected:
    void SetUp() override {
        if (run({"strace", "-V"}) != 0)
            GTEST_SKIP() << "strace is not installed";
        TemporaryTree trial;
        if (run({"strace", "-f", "-qq", "-o", "/dev/null", "true"}) != 0)
            GTEST_SKIP() << "strace cannot trace here (no ptrace)";
    }
    void TearDown() override {
        // The services made the folder the working directory.
        EXPECT_EQ(::chdir("/"), 0);
    }

    // A fresh folder with the files of the case and of others; a temporary of this process,
    // which is still running, among them.
    void prepare(TemporaryTree& tree, const Case& row) {
        if (row.targetExists)
            tree.addFile("T.BIN", Former);
        tree.addFile(Foreign, "another program's");
        tree.addFile(LooksOwn, "another program's too");
        std::string pattern = platform::TemporaryName::patternIn(HostPath(tree.root())).bytes();
        const int fd = ::mkstemp(pattern.data());
        ASSERT_GE(fd, 0);
        ::close(fd);
        inUse = pattern.substr(pattern.rfind('/') + 1);
    }

    std::vector<std::string> helper(const Case& row, const TemporaryTree& tree) const {
        return {VEKO74_KILLED_WRITE, row.form, row.writer, tree.root()};
    }

    // The program started again lists the folder; then only what the case allows is there.
    std::string check(TemporaryTree& tree, const Case& row) {
        {
            platform::DosFileSystem dos{
                platform::DriveTable(std::vector<platform::Drive>{
                    {'d', platform::DriveKind::Fixed, HostPath(tree.root()), {}, {}}}),
                HostPath(tree.root())};
            if (!dos.listDirectory("D:\\", "*.*"))
                return "the folder could not be listed";
            platform::LeftoverSweep::waitUntilSwept();
        }
        std::vector<std::string> expected = {Foreign, inUse, LooksOwn};
        if (tree.exists("T.BIN")) {
            expected.push_back("T.BIN");
            const std::string held = tree.read("T.BIN");
            if (held != Next && !(row.targetExists && held == Former))
                return "T.BIN holds " + std::to_string(held.size()) + " other bytes";
        } else if (row.targetExists) {
            return "T.BIN is gone";
        }
        std::sort(expected.begin(), expected.end());
        const auto names = tree.names();
        if (names != expected) {
            std::string listed;
            for (const auto& name : names)
                listed += " " + name;
            return "the folder holds" + listed;
        }
        if (tree.read(Foreign) != "another program's" ||
            tree.read(LooksOwn) != "another program's too")
            return "another program's file was changed";
        return saveAndCopyAgain(tree);
    }

    // The next save and copy of the name work, and leave nothing beside it.
    std::string saveAndCopyAgain(TemporaryTree& tree) {
        platform::DosFileSystem dos{
            platform::DriveTable(std::vector<platform::Drive>{
                {'d', platform::DriveKind::Fixed, HostPath(tree.root()), {}, {}}}),
            HostPath(tree.root())};
        if (const auto saved = dos.replaceContents("D:\\T.BIN", "saved again"); !saved)
            return "the next save failed with " +
                   std::to_string(platform::codeOf(saved.error().error));
        if (tree.read("T.BIN") != "saved again")
            return "the next save wrote other bytes";
        auto handle = dos.createReplacement("D:\\T.BIN", 12);
        if (!handle)
            return "the next copy could not start: " +
                   std::to_string(platform::codeOf(handle.error()));
        if (!dos._hwrite(*handle, "copied again", 12) || !dos._lclose(*handle))
            return "the next copy failed";
        if (tree.read("T.BIN") != "copied again")
            return "the next copy wrote other bytes";
        std::vector<std::string> expected = {Foreign, inUse, LooksOwn, "T.BIN"};
        std::sort(expected.begin(), expected.end());
        if (tree.names() != expected)
            return "the next save and copy left other files";
        return "";
    }

    // Kills each case at each of its moments, in trees made in the parent folder.
    void killAtEveryMoment(const std::string& parent);

    std::string inUse; // the name of this process's temporary
};

TEST_F(KilledWrite, NothingOfTheProgramsOwnIsLeftAndNothingElseIsTouched) {
    killAtEveryMoment("/tmp");
}

void KilledWrite::killAtEveryMoment(const std::string& parent) {
    const bool unnamedFiles = folderTakesUnnamedFiles(TemporaryTree(parent).root());
    const TemporaryTree records;
    for (const Case& row : Cases) {
        SCOPED_TRACE(row.name);
        if (std::string(row.form) == "unnamed" && !unnamedFiles) {
            std::cout << "skipped (the folder's file system has no files without a name): "
                      << row.name << "\n";
            continue;
        }
        std::vector<Moment> moments;
        {
            TemporaryTree tree(parent);
            ASSERT_NO_FATAL_FAILURE(prepare(tree, row));
            const std::string record = records.path("trace");
            std::vector<std::string> traced = {
                "strace", "-f", "-qq", "-o", record, "-e", "trace=" + tracedCalls()};
            for (const auto& argument : helper(row, tree))
                traced.push_back(argument);
            ASSERT_EQ(run(traced), 0) << "the write failed when nothing killed it";
            moments = momentsOf(record);
            EXPECT_EQ(check(tree, row), "");
        }
        ASSERT_FALSE(moments.empty());
        std::cout << row.name << ": killed at each of " << moments.size() << " calls\n";
        for (const Moment& moment : moments) {
            SCOPED_TRACE(describe(moment));
            TemporaryTree tree(parent);
            ASSERT_NO_FATAL_FAILURE(prepare(tree, row));
            std::vector<std::string> killed = {
                "strace",
                "-f",
                "-qq",
                "-o",
                "/dev/null",
                "-e",
                "trace=" + moment.call,
                "-e",
                "inject=" + moment.call + ":signal=KILL:when=" + std::to_string(moment.number)};
            for (const auto& argument : helper(row, tree))
                killed.push_back(argument);
            const int status = run(killed);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the write was not killed (status " << status << ")";
            EXPECT_EQ(check(tree, row), "");
        }
    }
}

// The same on the media users plug in, where the bytes go to a hidden file (every FUSE medium)
// or to one without a name (a disk mounted without execution).
class MediaKilledWrite : public KilledWrite, public testing::WithParamInterface<std::string> {};

TEST_P(MediaKilledWrite, NothingOfTheProgramsOwnIsLeftAndTheNextSaveAndCopyWork) {
    auto volume = ScratchVolume::open(ScratchVolume::Kind::Medium);
    if (!volume)
        GTEST_SKIP() << volume.error();
    killAtEveryMoment(volume->folder());
}

INSTANTIATE_TEST_SUITE_P(Media, MediaKilledWrite, testing::Values(ScratchVolume::mediumKind()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

} // namespace
