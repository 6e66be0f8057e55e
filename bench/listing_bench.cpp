// Lists directories of 1,000, 10,000 and 100,000 files through the DOS listing service (DOS
// names and attributes included) and through `ls -1` on the same directory, and prints both
// times and their ratio. Half the names are long (they get aliases), half are 8.3 names.
#include "SampleFolder.h"
#include "platform/DosFileSystem.h"
#include "platform/DriveTable.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

void runLs(const std::string& directory) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"ls", "-1", directory.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "ls", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

int main() {
    std::printf("%10s %14s %14s %10s %16s\n", "files", "listing (ms)", "ls -1 (ms)", "ratio",
                "us per n log2 n");
    for (int count : {1000, 10000, 100000}) {
        const std::string root = bench::makeSampleFolder(count);
        platform::DosFileSystem services = bench::servicesOver(root);
        std::size_t listed = 0;
        const double listing = bench::bestOf(3, [&] {
            auto entries = services.listDirectory("D:\\", "*.*");
            listed = entries ? entries->size() : 0;
        });
        const double ls = bench::bestOf(3, [&] { runLs(root); });
        const double nlogn = count * std::log2(static_cast<double>(count));
        std::printf("%10d %14.2f %14.2f %10.2f %16.4f%s\n", count, listing * 1e3, ls * 1e3,
                    listing / ls, listing * 1e6 / nlogn,
                    listed == static_cast<std::size_t>(count) ? "" : "  (entries missing!)");
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    return 0;
}
