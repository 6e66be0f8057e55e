// How long the window's thread goes without serving an event while the linked lists wait on a
// slow medium: each host call of the workers is made late (as across a slow link), a probe timer
// on the window's thread notes the longest gap between its ticks, while the directory list
// enters a folder of 5,000 and of 20,000 files and the file list takes a new filter.
//   window_answers_bench [DELAY_MICROSECONDS]   (default 200: each host call that much later)
#include "browser/TDirectoryListBox.h"
#include "browser/TFileListBox.h"
#include "platform/MediumWaiter.h"
#include "platform/WaitingFileServices.h"
#include "platform/private/ServicesLock.h"
#include "toolkit/WindowMediumWaiter.h"

#include "SampleFolder.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::microseconds delay{200};

void late() {
    std::this_thread::sleep_for(delay);
}

double milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// Runs the operation with a probe ticking every 5 ms; prints its time and the longest gap.
void measure(const char* name, const std::function<void()>& operation) {
    QTimer probe;
    probe.setInterval(5);
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    probe.start();
    const auto start = Clock::now();
    last = start;
    operation();
    const auto took = Clock::now() - start;
    longest = std::max(longest, Clock::now() - last);
    probe.stop();
    std::printf("%-34s %9.1f ms  longest without an event %7.1f ms\n", name, milliseconds(took),
                milliseconds(longest));
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1)
        delay = std::chrono::microseconds(std::atoi(argv[1]));
    QApplication application(argc, argv);
    const std::string root = bench::makeSampleFolder(0);
    for (const int count : {5000, 20000}) {
        const std::string folder = bench::makeSampleFolder(count);
        std::filesystem::rename(folder, root + "/F" + std::to_string(count));
    }
    platform::DosFileSystem dos = bench::servicesOver(root);
    platform::WaitingFileServices services{dos};
    platform::SeamGuard<platform::FileServices> servicesInForce{platform::fileServicesSeam,
                                                                services};
    platform::SeamGuard<platform::MediumWaiter> waiterInForce{platform::mediumWaiterSeam,
                                                              WindowMediumWaiter::Instance()};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* directories = new TDirectoryListBox(&window);
    auto* files = new TFileListBox(&window);
    layout->addWidget(directories);
    layout->addWidget(files);
    directories->SetFileList(files);
    window.show();
    QApplication::processEvents();

    std::printf("each host call %lld us late\n", static_cast<long long>(delay.count()));
    platform::ServicesLock::setBeforeHostCall(&late);
    for (const int count : {5000, 20000}) {
        const std::string name = "d:\\F" + std::to_string(count);
        measure(("enter a folder of " + std::to_string(count)).c_str(),
                [&] { directories->SetDirectory(name); });
        measure(("filter *.TXT, " + std::to_string(count)).c_str(),
                [&] { files->SetMask("*.TXT"); });
        measure(("filter *.*, " + std::to_string(count)).c_str(), [&] { files->SetMask("*.*"); });
        directories->SetDirectory("d:\\");
    }
    platform::ServicesLock::setBeforeHostCall(nullptr);
    std::filesystem::remove_all(root);
    return 0;
}
