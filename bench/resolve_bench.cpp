// Opens one file of a folder of 1,000, 10,000 and 100,000 files by the kinds of name the
// program hands over: an 8.3 name in upper case as the host spells it (found by that spelling
// alone), the same typed in lower case (found among the folder's DOS names, so the folder is
// read), an alias (the folder's DOS names worked out) and a long host name typed in full (found
// by its spelling alone). Google Benchmark times one open and close; the argument is the
// folder's number of files. Half the names are long, half 8.3 names in upper case.
#include "SampleFolder.h"
#include "platform/private/DosFileSystem.h"
#include "platform/private/DosNames.h"
#include "platform/private/DriveTable.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

enum class NameKind { AsSpelt, LowerCase, Alias, LongName };

// The sample folders, made once for every benchmark that needs them and removed at the end.
class SampleFolders {
public:
    ~SampleFolders() {
        for (const auto& [count, folder] : folders_) {
            std::error_code ignored;
            std::filesystem::remove_all(folder->root, ignored);
        }
    }

    platform::DosFileSystem& servicesFor(int count) {
        auto& folder = folders_[count];
        if (!folder) {
            const std::string root = bench::makeSampleFolder(count);
            folder.reset(new Folder{root, bench::servicesOver(root)});
        }
        return folder->services;
    }

private:
    struct Folder {
        std::string root;
        platform::DosFileSystem services;
    };
    std::map<int, std::unique_ptr<Folder>> folders_;
};

SampleFolders* folders = nullptr;

// The path by which the benchmark of that kind opens a file of a folder of count files.
std::string pathFor(NameKind kind, int count) {
    char path[64];
    switch (kind) {
    case NameKind::AsSpelt:
        std::snprintf(path, sizeof path, "D:\\F%07d.TXT", count - 1);
        return path;
    case NameKind::LowerCase:
        std::snprintf(path, sizeof path, "D:\\f%07d.txt", count - 1);
        return path;
    case NameKind::Alias:
        std::snprintf(path, sizeof path, "document number %06d.text", count - 2);
        return "D:\\" + platform::DosNames::alias(platform::HostPath(path));
    case NameKind::LongName:
        std::snprintf(path, sizeof path, "D:\\document number %06d.text", count - 2);
        return path;
    }
    return {};
}

void openAndClose(benchmark::State& state, NameKind kind) {
    const int count = static_cast<int>(state.range(0));
    platform::DosFileSystem& services = folders->servicesFor(count);
    const std::string path = pathFor(kind, count);
    for (auto _ : state) {
        auto handle = services.openForReading(path, platform::ShareMode::DenyNone);
        if (!handle) {
            state.SkipWithError(("cannot open " + path).c_str());
            break;
        }
        (void)services._lclose(*handle);
    }
}

void folderSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(openAndClose, as_spelt, NameKind::AsSpelt)->Apply(folderSizes);
BENCHMARK_CAPTURE(openAndClose, lower_case, NameKind::LowerCase)->Apply(folderSizes);
BENCHMARK_CAPTURE(openAndClose, alias, NameKind::Alias)->Apply(folderSizes);
BENCHMARK_CAPTURE(openAndClose, long_name, NameKind::LongName)->Apply(folderSizes);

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
