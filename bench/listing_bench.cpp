// Lists directories of 1,000, 10,000 and 100,000 files through the DOS listing service (DOS
// names and the entries' kinds, as the browser asks; and with complete attribute words) and
// through `ls -1` on the same directory. Google Benchmark
// times one listing of each on the wall clock; the argument is the number of files, and the
// listing's growth is fitted to n log n. Half the names are long (they get aliases), half are 8.3
// names.
#include "SampleFolder.h"
#include "platform/private/DosFileSystem.h"
#include "platform/private/DriveTable.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

extern char** environ;

namespace {

// The sample folders, made once for both benchmarks and removed at the end.
class SampleFolders {
public:
    ~SampleFolders() {
        for (const auto& [count, root] : roots_) {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }

    const std::string& rootFor(int count) {
        std::string& root = roots_[count];
        if (root.empty())
            root = bench::makeSampleFolder(count);
        return root;
    }

private:
    std::map<int, std::string> roots_;
};

SampleFolders* folders = nullptr;

bool runLs(const std::string& directory) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"ls", "-1", directory.c_str(), nullptr};
    pid_t child = 0;
    int status = -1;
    if (posix_spawnp(&child, "ls", &actions, nullptr, const_cast<char**>(argv), environ) == 0)
        waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0;
}

// The listing as the browser's lists ask for it: names and the kinds of the entries.
void listing(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    platform::DosFileSystem services = bench::servicesOver(folders->rootFor(count));
    for (auto _ : state) {
        auto entries = services.listEntryKinds("D:\\", "*.*");
        if (!entries || entries->size() != static_cast<std::size_t>(count)) {
            state.SkipWithError("entries missing");
            break;
        }
        benchmark::DoNotOptimize(entries);
    }
    state.SetComplexityN(count);
}

// The listing with complete attribute words, read-only included: a look at every entry.
void listingComplete(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    platform::DosFileSystem services = bench::servicesOver(folders->rootFor(count));
    for (auto _ : state) {
        auto entries = services.listDirectory("D:\\", "*.*");
        if (!entries || entries->size() != static_cast<std::size_t>(count)) {
            state.SkipWithError("entries missing");
            break;
        }
        benchmark::DoNotOptimize(entries);
    }
    state.SetComplexityN(count);
}

void lsOne(benchmark::State& state) {
    const std::string& root = folders->rootFor(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!runLs(root)) {
            state.SkipWithError("ls -1 failed");
            break;
        }
}

BENCHMARK(listing)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oNLogN);
BENCHMARK(listingComplete)
    ->Name("listing_complete")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oNLogN);
// Wall-clock time: ls works in a process of its own, whose time this one's CPU clock misses.
BENCHMARK(lsOne)
    ->Name("ls_1")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SampleFolders sampleFolders;
    folders = &sampleFolders;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
