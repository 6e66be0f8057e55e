// A day of browsing in little: the whole main window changes directory 1,000 times over three
// kinds of folder (a small one, one of 100,000 files, one of 5,000 folders), each round into a
// folder and back out, and prints its resident memory after rounds 100 and 1,000. What the
// program keeps must not grow with use: the goal is less than 1 MiB between the two.
//   xvfb-run -a browsing_memory_bench [ROUNDS]   (1,000 by default; the first figure is taken
//   at a tenth)
#include "app/TForm1.h"
#include "browser/TDirectoryListBox.h"
#include "browser/TFileListBox.h"
#include "platform/FileServices.h"
#include "platform/HostFileServices.h"
#include "platform/private/DosFileSystem.h"
#include "support/HostDrives.h"

#include <QApplication>
#include <QStyleFactory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

long residentKibibytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

void makeFiles(const std::string& folder, int count) {
    if (mkdir(folder.c_str(), 0755) != 0)
        fail("mkdir");
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, i % 3 == 0 ? "/F%06d.TXT" : "/f%d.c", i);
        const int fd = open((folder + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            fail("open");
        close(fd);
    }
}

void makeFolders(const std::string& folder, int count) {
    if (mkdir(folder.c_str(), 0755) != 0)
        fail("mkdir");
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, i % 2 == 0 ? "/D%05d" : "/sub%d", i);
        if (mkdir((folder + name).c_str(), 0755) != 0)
            fail("mkdir");
    }
}

// Drawn as the user sees it, the highlighted entry and the pictures included: the lists lay
// their entries out on the next turn of the event loop, then the window is painted.
void showChange(QWidget& window) {
    QApplication::processEvents();
    window.repaint();
}

} // namespace

int main(int argc, char** argv) {
    platform::HostFileServices::install();
    // The program's own platform keeps what it derives from the pictures (the offscreen one does
    // not, and would hide a growth); run it on an X display such as xvfb-run's.
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "no X display: run it as  xvfb-run -a %s\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int firstFigure = rounds / 10;
    if (rounds < 10) {
        std::fprintf(stderr, "at least 10 rounds\n");
        return 2;
    }

    std::string root = "/tmp/v7mmXXXXXX";
    if (!mkdtemp(root.data()))
        fail("mkdtemp");
    std::printf("making the folders in %s ...\n", root.c_str());
    std::fflush(stdout);
    makeFiles(root + "/SMALL", 12);
    makeFiles(root + "/MANY", 100000);
    makeFolders(root + "/FOLDERS", 5000);

    int status = 0;
    {
        QApplication application(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        platform::DosFileSystem services(twoDrives(root), platform::HostPath(root));
        {
            const platform::SeamGuard installed(platform::fileServicesSeam, services);
            const std::unique_ptr<TForm1> window = TForm1::Create();
            window->resize(640, 480);
            window->show();
            // Active, with the keys in the directory list, as after the user's double clicks.
            window->activateWindow();
            window->DirectoryListBox1->setFocus();
            QApplication::processEvents();

            const std::array<const char*, 3> folders{"d:\\SMALL", "d:\\MANY", "d:\\FOLDERS"};
            const std::array<int, 3> fileCounts{12, 100000, 0};
            long first = 0, last = 0;
            for (int round = 1; round <= rounds && status == 0; ++round) {
                const int kind = round % 3;
                window->DirectoryListBox1->SetDirectory(folders[kind]);
                showChange(*window);
                if (static_cast<int>(window->FileListBox1->Items().size()) != fileCounts[kind]) {
                    std::fprintf(stderr, "round %d: %d files listed in %s, not %d\n", round,
                                 static_cast<int>(window->FileListBox1->Items().size()),
                                 folders[kind], fileCounts[kind]);
                    status = 1;
                }
                window->DirectoryListBox1->SetDirectory("d:\\");
                showChange(*window);
                if (round == firstFigure) {
                    first = residentKibibytes();
                    std::printf("after round %5d: %8ld KiB resident\n", round, first);
                    std::fflush(stdout);
                }
            }
            last = residentKibibytes();
            std::printf("after round %5d: %8ld KiB resident\n", rounds, last);
            std::printf("growth: %ld KiB (goal: under 1024 KiB)\n", last - first);
            if (status == 0 && last - first >= 1024)
                status = 1;
        }
    }
    std::filesystem::remove_all(root);
    return status;
}
