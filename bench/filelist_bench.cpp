// Reading a directory of 1,000, 10,000 and 100,000 files into the file list, from Update until
// the list holds them sorted, beside `ls -1` on the same directory in the same run.
#include "browser/TFileListBox.h"
#include "platform/FileServices.h"
#include "platform/HostFileServices.h"
#include "platform/private/DosFileSystem.h"
#include "support/HostDrives.h"

#include <QApplication>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// The median picks one middle value only while this count is odd.
constexpr int Runs = 5;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes the values by copy, so sorting leaves the caller's order alone. With five runs it returns
// index 2, the third smallest, so one slow run cannot shift the figure much. The vector must not
// be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Peak resident memory of this process since the last reset, in KiB.
long peakKibibytes() {
    // The kernel gives this line in kB with blanks before the number; atol skips them and stops at
    // the unit. If the line is missing the result is -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

void resetPeak() {
    // Writing 5 sets the peak back to the present resident size. The temporary stream closes at
    // the end of this statement, so the write has reached the kernel before the next reading.
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct ChildRun {
    double milliseconds;
    long peakKibibytes;
};

// `ls -1 directory` with its output thrown away, timed from start to exit.
ChildRun runLs(const std::string& directory) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // argv needs writable char pointers, so the words live in strings that outlast the spawn.
    std::string program = "ls", option = "-1", path = directory;
    char* argv[] = {program.data(), option.data(), path.data(), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "ls", &actions, nullptr, argv, environ) != 0) {
        std::perror("ls");
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, so an earlier, larger child cannot raise the peak;
    // ru_maxrss is in KiB on Linux.
    wait4(child, &status, 0, &usage);
    const double elapsed = millisecondsSince(start);
    posix_spawn_file_actions_destroy(&actions);
    return {elapsed, usage.ru_maxrss};
}

std::string makeDirectory(int files) {
    std::string pattern = "/tmp/v7flXXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    char name[32];
    // 7919 is a prime that divides none of the sizes used, so the keys run through 0 to files - 1
    // once each and no name repeats. With 1,000 files, i = 1 gives 919 and i = 2 gives 838.
    for (int i = 0; i < files; ++i) {
        // Mixed letter case and lengths, in no sorted order, as real folders have them.
        const int key = static_cast<int>((i * 7919L) % files);
        std::snprintf(name, sizeof name, (key % 3 == 0) ? "/F%06d.TXT" : "/f%d.c", key);
        const int fd = open((pattern + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) {
            std::perror("open");
            std::exit(1);
        }
        close(fd);
    }
    return pattern;
}

} // namespace

int main(int argc, char** argv) {
    platform::HostFileServices::install();
    // Must precede the QApplication, which reads it when constructed; the 0 keeps a platform the
    // user has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);

    std::printf("%8s %12s %10s %7s %14s %12s %14s\n", "files", "file list ms", "ls -1 ms", "ratio",
                "list peak MiB", "ls peak MiB", "ms/(n log2 n)");
    for (int files : {1000, 10000, 100000}) {
        const std::string directory = makeDirectory(files);
        platform::DosFileSystem services(twoDrives(directory), platform::HostPath(directory));
        // Declared after the services, so it is destroyed before them at the end of each size.
        const platform::SeamGuard installed(platform::fileServicesSeam, services);

        std::vector<double> ours, theirs;
        long ourPeak = 0, theirPeak = 0;
        {
            // Right after the reset the peak is the present size, which makes it the baseline for
            // the list's own growth.
            resetPeak();
            const long before = peakKibibytes();
            TFileListBox list;
            list.resize(200, 400);
            list.show(); // the first showing reads the list once
            for (int run = 0; run < Runs; ++run) {
                const Clock::time_point start = Clock::now();
                list.Update();
                ours.push_back(millisecondsSince(start));
                if (list.Items().size() != static_cast<std::size_t>(files)) {
                    std::fprintf(stderr, "listed %zu of %d files\n", list.Items().size(), files);
                    return 1;
                }
            }
            // Growth over the baseline, first showing included, while the figure for ls is its
            // whole process.
            ourPeak = peakKibibytes() - before;
        }
        for (int run = 0; run < Runs; ++run) {
            const ChildRun ls = runLs(directory);
            theirs.push_back(ls.milliseconds);
            theirPeak = std::max(theirPeak, ls.peakKibibytes);
        }
        std::filesystem::remove_all(directory);

        const double ourTime = median(ours), theirTime = median(theirs);
        // A flat last column means n log n growth: from 1,000 to 100,000 files the divisor rises
        // about 167 times.
        std::printf("%8d %12.2f %10.2f %7.2f %14.1f %12.1f %14.6f\n", files, ourTime, theirTime,
                    ourTime / theirTime, ourPeak / 1024.0, theirPeak / 1024.0,
                    ourTime / (files * std::log2(files)));
    }
    std::printf("goal: ratio at most 2 at 100,000 files; ms/(n log2 n) not growing\n");
    return 0;
}
