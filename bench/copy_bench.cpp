// CopyFile beside cp on one 512 MiB file that sits in the page cache. The two take turns, round
// after round, so that both see the same state of the machine; the figure that counts is the
// median of the per-round ratios of their throughputs. Beside them runs the least a copy through
// the process's memory does, a loop of 1 MiB reads and writes, to show how near cp such a copy
// can come at all: cp copies inside the kernel.
#include "core/Exception.h"
#include "fileops/FileTransfer.h"
#include "platform/FileServices.h"
#include "platform/HostFileServices.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t FileSize = std::size_t{512} << 20;
constexpr int Rounds = 11;

double seconds(auto start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void writeSource(const std::string& path) {
    std::vector<unsigned char> block(std::size_t{1} << 20);
    std::mt19937_64 random(74);
    for (auto& byte : block)
        byte = static_cast<unsigned char>(random());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
    for (std::size_t written = 0; written < FileSize; written += block.size()) {
        block[written % block.size()] ^= 0x5a; // no two blocks alike
        std::fwrite(block.data(), 1, block.size(), file);
    }
    // On the disk before the rounds begin, so that its write-back does not run beside them.
    std::fflush(file);
    fsync(fileno(file));
    std::fclose(file);
}

// Reads the file once so that every round finds it in the page cache.
void warm(const std::string& path) {
    std::vector<char> block(std::size_t{1} << 20);
    FILE* file = std::fopen(path.c_str(), "rb");
    while (std::fread(block.data(), 1, block.size(), file) > 0) {
    }
    std::fclose(file);
}

double timeCp(const std::string& from, const std::string& to) {
    const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::perror("cp");
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double elapsed = seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cp failed\n");
        std::exit(1);
    }
    return elapsed;
}

double timeCopyFile(const std::string& from, const std::string& to) {
    const auto start = std::chrono::steady_clock::now();
    try {
        CopyFile(from, to);
    } catch (const Exception& failure) {
        std::fprintf(stderr, "CopyFile failed: %s\n", failure.Message().c_str());
        std::exit(1);
    }
    return seconds(start);
}

// The bare loop: no handles, no chunks, no checks beyond what keeps it honest.
double timeReadWriteLoop(const std::string& from, const std::string& to) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<char> block(std::size_t{1} << 20);
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) {
        std::perror("read/write loop");
        std::exit(1);
    }
    ssize_t got = 0;
    while ((got = read(in, block.data(), block.size())) > 0)
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                write(out, block.data() + done, static_cast<std::size_t>(got - done));
            if (put <= 0) {
                std::perror("read/write loop");
                std::exit(1);
            }
            done += put;
        }
    close(in);
    if (got < 0 || close(out) != 0) {
        std::perror("read/write loop");
        std::exit(1);
    }
    return seconds(start);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    platform::HostFileServices::install();
    char directory[] = "/tmp/vXXXXXX"; // a valid 8.3 name
    if (!mkdtemp(directory)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string host = directory;
    const std::string source = host + "/SOURCE.BIN";
    const std::string byCp = host + "/CP.BIN";
    const std::string byCopyFile = host + "/COPY.BIN";
    // The program's view of the same folder: c: is the host's root.
    const std::string dos = "C:\\tmp\\" + host.substr(5);

    writeSource(source);
    warm(source);

    const double mebibytes = static_cast<double>(FileSize) / (1 << 20);
    const std::string byLoop = host + "/LOOP.BIN";
    std::vector<double> ratios, loopRatios;
    std::printf("round  CopyFile MiB/s   loop MiB/s     cp MiB/s   ratio   loop ratio\n");
    for (int round = 0; round < Rounds; ++round) {
        // Each round turns the order, so that no copy always follows the same one, and each copy
        // goes as soon as it is timed: the next one then finds no dirty pages of it to write back.
        double times[3] = {};
        for (int turn = 0; turn < 3; ++turn) {
            switch ((turn + round) % 3) {
            case 0:
                times[0] = timeCopyFile(dos + "\\SOURCE.BIN", dos + "\\COPY.BIN");
                unlink(byCopyFile.c_str());
                break;
            case 1:
                times[1] = timeReadWriteLoop(source, byLoop);
                unlink(byLoop.c_str());
                break;
            default:
                times[2] = timeCp(source, byCp);
                unlink(byCp.c_str());
            }
        }
        ratios.push_back(times[2] / times[0]);
        loopRatios.push_back(times[2] / times[1]);
        std::printf("%5d  %14.0f  %11.0f  %11.0f  %6.2f  %11.2f\n", round + 1, mebibytes / times[0],
                    mebibytes / times[1], mebibytes / times[2], ratios.back(), loopRatios.back());
    }
    std::printf("median ratio of the bare read/write loop to cp: %.2f\n", median(loopRatios));
    std::printf("median ratio of throughputs (CopyFile / cp): %.2f (goal: at least 0.90)\n",
                median(ratios));

    unlink(source.c_str());
    rmdir(directory);
    return 0;
}
