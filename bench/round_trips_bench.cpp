// The requests each operation sends a medium, and its time across a slow link, beside the least
// that the same bytes need: the test file system (tests/support/held_volume) passes a folder
// through, counts every request it gets and answers each only after a pause. Operations: reading
// a 32,000-byte file into an editor with its .BAK (beside `cat` of the file plus a plain save of
// the .BAK), saving it (beside open, write, fsync, rename), opening a folder of 5,000 files and
// changing its filter, and copying a large file off the medium (beside `cp`).
// Run by bench/round_trips.sh, which gives it a mount namespace of its own:
//   round_trips_bench PAUSE-MICROSECONDS COPY-MEGABYTES
// With VEKO74_PEERS set and an X server in DISPLAY, featherpad's open and save of the same file
// and pcmanfm-qt's open of the same folder are measured beside them.
#include "browser/TDirectoryListBox.h"
#include "browser/TFileListBox.h"
#include "core/Exception.h"
#include "editor/MemoFile.h"
#include "fileops/FileTransfer.h"
#include "platform/FileServices.h"
#include "platform/HostFileServices.h"
#include "support/HeldVolume.h"
#include "toolkit/ProgressBoxSink.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int MemoBytes = 32000;
constexpr int FolderFiles = 5000;

struct Figure {
    unsigned long requests;
    double milliseconds;
    std::string byKind;
};

// Each operation is marked by a failing access() of its name before and after it, so that a
// trace of the run (strace -f) shows which calls made its requests.
Figure measure(HeldVolume& volume, const char* name, const std::function<void()>& operation) {
    const std::string mark = std::string("/round-trips/") + name;
    access(mark.c_str(), F_OK);
    volume.resetCounts();
    const Clock::time_point start = Clock::now();
    operation();
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    Figure figure{volume.requests(), elapsed, volume.requestsByKind()};
    access(mark.c_str(), F_OK);
    return figure;
}

pid_t startProgram(std::vector<std::string> arguments, const char* output = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Runs a program to its end; whether it succeeded.
bool runProgram(std::vector<std::string> arguments, const char* output = "/dev/null") {
    const pid_t child = startProgram(std::move(arguments), output);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool windowShown(const std::string& name);

// The peers run under an X server of the script's (DISPLAY) and are driven with xdotool: the
// figure of what one does is the requests the volume got from the moment it was asked until
// they stopped coming (and its window, where one is named, shows), and the time until the last.
Figure settled(HeldVolume& volume, const Clock::time_point start,
               const std::chrono::milliseconds quiet, const std::string& window = {}) {
    unsigned long count = 0;
    Clock::time_point last = start;
    for (int polls = 0;; ++polls) {
        const unsigned long now = volume.requests();
        if (now != count) {
            count = now;
            last = Clock::now();
        }
        if (Clock::now() - last >= quiet && (window.empty() || windowShown(window)))
            break;
        if (polls > 100000) {
            std::fprintf(stderr, "no window %s\n", window.c_str());
            std::exit(1);
        }
        usleep(2000);
    }
    const double elapsed = std::chrono::duration<double, std::milli>(last - start).count();
    return Figure{count, elapsed, volume.requestsByKind()};
}

bool windowShown(const std::string& name) {
    return runProgram({"xdotool", "search", "--onlyvisible", "--name", name});
}

void endProgram(pid_t child) {
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
}

struct PeerFigures {
    Figure open;
    Figure save;
    Figure folder;
};

// featherpad opening the memo and saving it with one character more, and pcmanfm-qt opening
// the folder, each with a home of its own so that no settings of another run count.
PeerFigures measurePeers(HeldVolume& volume, const std::string& root, const std::string& memo,
                         const std::chrono::milliseconds quiet) {
    char home[] = "/tmp/v7hXXXXXX";
    if (!mkdtemp(home)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    setenv("HOME", home, 1);
    unsetenv("QT_QPA_PLATFORM"); // ours is offscreen; theirs show on the X server
    setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home, 1);
    PeerFigures figures{};
    {
        FILE* file = std::fopen((root + "/PEER.TXT").c_str(), "wb");
        std::fwrite(memo.data(), 1, memo.size(), file);
        std::fclose(file);
    }
    settled(volume, Clock::now(), quiet);
    volume.resetCounts();
    Clock::time_point start = Clock::now();
    const pid_t editor = startProgram({"featherpad", "--standalone", root + "/PEER.TXT"});
    figures.open = settled(volume, start, quiet, "PEER");
    runProgram({"xdotool", "search", "--onlyvisible", "--name", "PEER", "windowfocus", "--sync"});
    runProgram({"xdotool", "type", "x"});
    settled(volume, Clock::now(), quiet);
    volume.resetCounts();
    start = Clock::now();
    runProgram({"xdotool", "key", "ctrl+s"});
    figures.save = settled(volume, start, quiet);
    endProgram(editor);

    settled(volume, Clock::now(), quiet);
    volume.resetCounts();
    start = Clock::now();
    const pid_t browser = startProgram({"pcmanfm-qt", root + "/FOLDER"});
    figures.folder = settled(volume, start, quiet, "FOLDER");
    endProgram(browser);
    std::filesystem::remove_all(home);
    return figures;
}

// What a careful editor does to save: a new file beside the old one, written, flushed to the
// disk and put in its place.
void plainSave(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        fsync(fd) != 0 || close(fd) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

void print(const char* what, const Figure& ours, const Figure& least) {
    std::printf("%-34s %8lu %8lu %10.1f %10.1f %6.2f\n", what, ours.requests, least.requests,
                ours.milliseconds, least.milliseconds,
                least.milliseconds > 0 ? ours.milliseconds / least.milliseconds : 0.0);
}

void printKinds(const char* what, const Figure& figure) {
    std::string kinds = figure.byKind;
    for (char& c : kinds)
        if (c == '\n')
            c = ',';
    std::printf("  %s: %s\n", what, kinds.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PAUSE-MICROSECONDS COPY-MEGABYTES\n", argv[0]);
        return 2;
    }
    const long pause = std::atol(argv[1]);
    const long copyMegabytes = std::atol(argv[2]);
    // The peers are measured where the script found them and gave them an X server.
    const bool peers = std::getenv("VEKO74_PEERS") != nullptr;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    auto place = HeldVolume::laneMountPoint();
    if (!place) {
        std::fprintf(stderr, "%s\n", place.error().c_str());
        return 1;
    }
    char pattern[] = "/tmp/v7bXXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string served = pattern;
    const std::string memo(MemoBytes, 'a');
    {
        std::string text;
        for (int line = 0; text.size() < MemoBytes; ++line)
            text += "line " + std::to_string(line) + " of the memo\r\n";
        text.resize(MemoBytes);
        FILE* file = std::fopen((served + "/MEMO.TXT").c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    fs::create_directory(served + "/FOLDER");
    for (int i = 0; i < FolderFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, i % 3 == 0 ? "/F%05d.TXT" : "/f%05d.c", i);
        close(open((served + "/FOLDER" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    }
    {
        FILE* file = std::fopen((served + "/BIG.BIN").c_str(), "wb");
        std::vector<char> block(1 << 20, 'x');
        for (long i = 0; i < copyMegabytes; ++i) {
            block[0] = static_cast<char>(i);
            std::fwrite(block.data(), 1, block.size(), file);
        }
        std::fclose(file);
    }
    // An 8.3 name, so that the copy names it as it is.
    char localPattern[] = "/tmp/cXXXXXX";
    if (!mkdtemp(localPattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string local = localPattern;
    const std::string dosLocal = std::string("C:\\tmp\\") + (localPattern + 5);

    auto mounted = HeldVolume::mount(served, *place);
    if (!mounted) {
        std::fprintf(stderr, "%s\n", mounted.error().c_str());
        return 1;
    }
    HeldVolume& volume = *mounted;
    volume.delayEachRequest(std::chrono::microseconds(pause));
    const std::string root = volume.mountPoint();

    // The program starts on the medium, so its drive is the current one.
    if (chdir(root.c_str()) != 0) {
        std::perror(root.c_str());
        return 1;
    }
    platform::HostFileServices::install();
    ProgressBoxSink::install();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);

    std::printf("each request answered after %ld us; %d-byte memo, %d files, %ld MB copy\n", pause,
                MemoBytes, FolderFiles, copyMegabytes);
    std::printf("%-34s %8s %8s %10s %10s %6s\n", "operation", "requests", "least", "ms", "least ms",
                "ratio");
    try {
        // The program lists its start folder before anything is read from it (the file list
        // shows it), and that listing sweeps the folder of leftovers: so does the bench, uncounted.
        if (!platform::fileServicesSeam.get().listDirectory("\\", "*.*")) {
            std::fprintf(stderr, "cannot list the medium's root\n");
            return 1;
        }
        std::string read;
        const Figure readOurs = measure(volume, "read", [&] {
            read = editor::MemoFile::load("MEMO.TXT");
            editor::MemoFile::writeBackup("MEMO.TXT", read);
        });
        const Figure readLeast = measure(volume, "read-least", [&] {
            runProgram({"cat", root + "/MEMO.TXT"});
            plainSave(root + "/MEMO.BAK", read);
        });
        print("read into an editor, with .BAK", readOurs, readLeast);

        const Figure saveOurs =
            measure(volume, "save", [&] { editor::MemoFile::save("MEMO.TXT", read); });
        const Figure saveLeast =
            measure(volume, "save-least", [&] { plainSave(root + "/MEMO.TXT", read); });
        print("save", saveOurs, saveLeast);

        TDirectoryListBox directories;
        TFileListBox files;
        files.followDirectoryList(&directories);
        directories.SetFileList(&files);
        directories.show();
        files.show();
        const Figure listOurs =
            measure(volume, "folder", [&] { directories.SetDirectory("FOLDER"); });
        const Figure listLeast = measure(volume, "folder-least", [&] {
            runProgram({"ls", "-l", root + "/FOLDER"});
        });
        print("open a folder of 5,000 files", listOurs, listLeast);

        const Figure filterOurs = measure(volume, "filter", [&] { files.SetMask("*.TXT"); });
        const Figure filterLeast = measure(volume, "filter-least", [&] {
            runProgram({"ls", "-l", root + "/FOLDER"});
        });
        print("filter change (beside ls -l)", filterOurs, filterLeast);

        const Figure copyOurs =
            measure(volume, "copy", [&] { CopyFile("\\BIG.BIN", dosLocal + "\\COPY.BIN"); });
        const Figure copyLeast = measure(volume, "copy-least", [&] {
            runProgram({"cp", root + "/BIG.BIN", local + "/CP.BIN"});
        });
        print("copy off the medium", copyOurs, copyLeast);

        if (peers) {
            const PeerFigures peer =
                measurePeers(volume, root, read, std::chrono::milliseconds(1500 + pause / 100));
            print("read: ours beside featherpad open", readOurs, peer.open);
            print("save: ours beside featherpad save", saveOurs, peer.save);
            print("folder: ours beside pcmanfm-qt", listOurs, peer.folder);
            std::printf("requests by kind, peers:\n");
            printKinds("featherpad open", peer.open);
            printKinds("featherpad save", peer.save);
            printKinds("pcmanfm-qt folder", peer.folder);
        }
        std::printf("requests by kind, ours:\n");
        printKinds("read", readOurs);
        printKinds("save", saveOurs);
        printKinds("folder", listOurs);
        printKinds("filter", filterOurs);
        printKinds("copy", copyOurs);
        std::printf("requests by kind, least:\n");
        printKinds("read", readLeast);
        printKinds("save", saveLeast);
        printKinds("copy", copyLeast);
    } catch (const Exception& failure) {
        std::fprintf(stderr, "failed: %s\n", failure.Message().c_str());
        return 1;
    }
    if (chdir("/") != 0)
        return 1;
    fs::remove_all(local);
    fs::remove_all(served);
    return 0;
}
