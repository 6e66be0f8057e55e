// Calls on a medium made on a worker: what answers is the services' own answer; what is given up
// fails as a drive that is not ready, and nothing of it happens later.
#include "platform/MediumWaiter.h"
#include "platform/WaitingFileServices.h"
#include "platform/private/LeftoverSweep.h"
#include "platform/private/MediumWorkers.h"
#include "platform/private/ServicesLock.h"
#include "support/FileTree.h"
#include "support/HeldMedium.h"

#include "DosFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using platform::DosError;
using platform::MediumJob;
using platform::WaitCourse;
using platform::WaitEnd;

namespace {

// Waits as the window would, but gives the next call up as soon as the medium holds it, as a
// user's Cancel does (as many times as told); records the paths it was asked to name.
class GivingUpWaiter : public platform::MediumWaiter {
public:
    explicit GivingUpWaiter(HeldMedium& medium) : medium_(medium) {}

    WaitCourse Course() override { return course; }

    WaitEnd Await(MediumJob& job, std::string_view path) override {
        paths.emplace_back(path);
        // A call that never answers although nothing holds it (a worker stuck behind a parked
        // one) is given up after ten seconds, so that the test fails rather than hangs.
        for (int waited = 0;; ++waited) {
            if (job.BlockUntilFinishedFor(std::chrono::milliseconds(5)))
                return WaitEnd::Finished;
            if (toGiveUp > 0 && medium_.holdsACall() && job.Abandon()) {
                --toGiveUp;
                return WaitEnd::Cancelled;
            }
            if (waited > 2000 && !medium_.holdsACall() && job.Abandon())
                return WaitEnd::Cancelled;
        }
    }

    std::vector<std::string> paths;
    int toGiveUp = 0;
    WaitCourse course = WaitCourse::OnWorker;

private:
    HeldMedium& medium_;
};

// Blocks until one more thread was parked than before, or ten seconds passed.
bool awaitParked(int before) {
    for (int i = 0; i < 10000 && platform::ServicesLock::parkedThreads() <= before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return platform::ServicesLock::parkedThreads() > before;
}

class MediumWaitTest : public DosFixture {
protected:
    MediumWaitTest() {
        tree.addFile("MEMO.TXT", "old memo");
        tree.addFolder("SUB");
        tree.addFile("SUB/A.TXT", "a");
    }

    HeldMedium medium;
    GivingUpWaiter waiter{medium};
    platform::SeamGuard<platform::MediumWaiter> waiting{platform::mediumWaiterSeam, waiter};
    platform::WaitingFileServices services{dos};
};

TEST_F(MediumWaitTest, AMediumThatAnswersGivesWhatTheServicesGiveAndNamesEachPath) {
    auto listing = services.listDirectory("D:\\SUB", "*.*");
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->size(), 1u);
    EXPECT_EQ(listing->front().name, "A.TXT");

    auto handle = services.openForReading("D:\\MEMO.TXT", platform::ShareMode::DenyNone);
    ASSERT_TRUE(handle);
    std::string bytes(64, '\0');
    auto count = services._hread(*handle, bytes.data(), 64);
    ASSERT_TRUE(count);
    EXPECT_EQ(bytes.substr(0, static_cast<std::size_t>(*count)), "old memo");
    EXPECT_TRUE(services._lclose(*handle));

    EXPECT_TRUE(services.replaceContents("D:\\NEW.TXT", "new"));
    EXPECT_TRUE(services.rename("D:\\NEW.TXT", "D:\\SUB\\B.TXT"));
    EXPECT_TRUE(services.setCurrentDirectory("D:\\SUB"));
    EXPECT_EQ(services.currentDirectory(0).value_or("?"), "D:\\SUB");

    EXPECT_EQ(tree.read("SUB/B.TXT"), "new");
    EXPECT_EQ(waiter.paths,
              (std::vector<std::string>{"D:\\SUB", "D:\\MEMO.TXT", "D:\\MEMO.TXT", "D:\\MEMO.TXT",
                                        "D:\\NEW.TXT", "D:\\NEW.TXT", "D:\\SUB", ""}));
}

TEST_F(MediumWaitTest, ACallGivenUpFailsAsANotReadyDriveAndNothingOfItHappensLater) {
    const struct {
        const char* name;
        std::function<bool(platform::FileServices&)> failsAsNotReady;
    } rows[] = {
        {"delete",
         [](auto& s) { return s.deleteFile("D:\\MEMO.TXT").error() == DosError::InvalidDrive; }},
        {"remove",
         [](auto& s) { return s.removeFile("D:\\MEMO.TXT").error() == DosError::InvalidDrive; }},
        {"rename",
         [](auto& s) {
             return s.rename("D:\\MEMO.TXT", "D:\\SUB\\M.TXT").error() == DosError::InvalidDrive;
         }},
        {"save",
         [](auto& s) {
             const auto saved = s.replaceContents("D:\\MEMO.TXT", "new memo");
             return !saved && saved.error().step == platform::SaveStep::Making &&
                    saved.error().error == DosError::InvalidDrive;
         }},
        {"create", [](auto& s) { return s.create("D:\\C.TXT").error() == DosError::InvalidDrive; }},
        {"enter",
         [](auto& s) {
             return s.setCurrentDirectory("D:\\SUB").error() == DosError::InvalidDrive;
         }},
        {"list",
         [](auto& s) { return s.listDirectory("D:\\", "*.*").error() == DosError::InvalidDrive; }},
        {"same file", [](auto& s) { return !s.isSameFile("D:\\MEMO.TXT", "D:\\MEMO.TXT"); }},
    };
    const Tree before = treeOf(tree.root());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int parked = platform::ServicesLock::parkedThreads();
        medium.hold();
        waiter.toGiveUp = 1;
        EXPECT_TRUE(row.failsAsNotReady(services));
        medium.release();
        // The worker, back from the host, is parked before it changes anything.
        ASSERT_TRUE(awaitParked(parked));
        EXPECT_EQ(treeOf(tree.root()), before) << describe(treeOf(tree.root()));
        EXPECT_EQ(services.currentDirectory(0).value_or("?"), "D:\\");
    }
}

TEST_F(MediumWaitTest, AReadGivenUpNeverFillsTheCallersMemoryAndItsHandleIsLeftAlone) {
    auto handle = services.openForReading("D:\\MEMO.TXT", platform::ShareMode::DenyNone);
    ASSERT_TRUE(handle);
    const int parked = platform::ServicesLock::parkedThreads();
    std::string bytes(64, '-');
    medium.hold();
    waiter.toGiveUp = 1;
    const auto count = services._hread(*handle, bytes.data(), 64);
    ASSERT_FALSE(count);
    EXPECT_EQ(count.error(), DosError::InvalidDrive);
    medium.release();
    ASSERT_TRUE(awaitParked(parked));
    EXPECT_EQ(bytes, std::string(64, '-'));
    // The handle stays with the call that was given up: no more reads, and closing it is no
    // failure the user would have to see.
    EXPECT_EQ(services._hread(*handle, bytes.data(), 64).error(), DosError::InvalidDrive);
    EXPECT_TRUE(services._lclose(*handle));
}

// After a Cancel the rest of the handler is refused, but what it closes on its way out is still
// let go: the file it held open with writing denied can be written again, and the replacement
// it dropped leaves nothing beside its target.
TEST_F(MediumWaitTest, HandlesClosedWhileAnOperationIsRefusedAreLetGo) {
    auto reading = services.openForReading("D:\\MEMO.TXT", platform::ShareMode::DenyWrite);
    ASSERT_TRUE(reading);
    auto replacing = services.createReplacement("D:\\SUB\\A.TXT", 3);
    ASSERT_TRUE(replacing);
    ASSERT_EQ(services._hwrite(*replacing, "new", 3).value_or(-1), 3);
    const auto refused = services.create("D:\\MEMO.TXT");
    ASSERT_FALSE(refused);
    ASSERT_EQ(refused.error(), DosError::AccessDenied);

    waiter.course = WaitCourse::Refused;
    static_cast<void>(services._lclose(*reading));
    static_cast<void>(services.discardReplacement(*replacing));
    waiter.course = WaitCourse::OnWorker;

    // Let go on a worker behind the handler's back: a write is refused only until then.
    std::expected<platform::FileHandle, DosError> written = refused;
    for (int tries = 0; tries < 1000 && !written; ++tries) {
        written = services.create("D:\\MEMO.TXT");
        if (!written)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(written) << "the file read stayed held after its operation was refused";
    EXPECT_TRUE(services._lclose(*written));
    EXPECT_EQ(describe(treeOf(tree.root())),
              describe({{"MEMO.TXT", ""}, {"SUB/", ""}, {"SUB/A.TXT", "a"}}));
}

TEST_F(MediumWaitTest, ACallStuckOnOneMediumHoldsUpNoLaterCall) {
    medium.hold(HeldMedium::Holding::OnlyTheFirst);
    waiter.toGiveUp = 1;
    EXPECT_EQ(services.deleteFile("D:\\MEMO.TXT").error(), DosError::InvalidDrive);
    // The first call is still inside the host while these run.
    auto listing = services.listDirectory("D:\\SUB", "*.*");
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->size(), 1u);
    EXPECT_TRUE(services.replaceContents("D:\\SUB\\A.TXT", "b"));
    EXPECT_EQ(tree.read("SUB/A.TXT"), "b");
    const int parked = platform::ServicesLock::parkedThreads();
    medium.release();
    ASSERT_TRUE(awaitParked(parked));
    EXPECT_EQ(tree.read("MEMO.TXT"), "old memo");
}

TEST_F(MediumWaitTest, ASaveGivenUpAtAnyOfItsHostCallsLeavesLaterSavesWorking) {
    // Each host call of a save in turn is the one the medium does not answer; the worker given
    // up there is parked for good, and must hold nothing a later save needs.
    bool heldOne = true;
    for (int nth = 1; heldOne && nth < 200; ++nth) {
        SCOPED_TRACE("held at host call " + std::to_string(nth));
        const int parked = platform::ServicesLock::parkedThreads();
        medium.holdOnly(nth);
        waiter.toGiveUp = 1;
        const auto saved = services.replaceContents("D:\\MEMO.TXT", "new memo");
        heldOne = waiter.toGiveUp == 0;
        medium.release();
        if (heldOne) {
            EXPECT_FALSE(saved);
            ASSERT_TRUE(awaitParked(parked));
        } else {
            EXPECT_TRUE(saved);
        }
        waiter.toGiveUp = 0;
        ASSERT_TRUE(
            services.replaceContents("D:\\SUB\\A.TXT", "saved after " + std::to_string(nth)));
        EXPECT_EQ(tree.read("SUB/A.TXT"), "saved after " + std::to_string(nth));
        ASSERT_TRUE(services.replaceContents("D:\\MEMO.TXT", "old memo"));
    }
    EXPECT_FALSE(heldOne) << "a save made no end of host calls";
}

TEST_F(MediumWaitTest, TheFirstSaveHeldAtAnyHostCallHoldsUpNoSaveMadeMeanwhile) {
    // Each row in a process of its own, where nothing has named a temporary yet: the first save
    // is held at one of its host calls on a worker while a save is made in place, as a copy's
    // thread makes it; that one must end, and the held one once the medium answers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum : int { BothSaved = 0, OneFailed = 1, NotHeld = 2 };
    int code = BothSaved;
    const auto ended = [&code](int status) {
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return code == BothSaved || code == NotHeld;
    };
    for (int nth = 1; code != NotHeld && nth < 200; ++nth) {
        SCOPED_TRACE("held at host call " + std::to_string(nth));
        EXPECT_EXIT(
            {
                // A deadlock ends the child, and fails the row.
                ::alarm(10);
                medium.holdOnly(nth);
                std::atomic<bool> firstDone{false};
                bool firstSaved = false;
                std::thread first([&] {
                    firstSaved = services.replaceContents("D:\\MEMO.TXT", "first").has_value();
                    firstDone = true;
                });
                bool held = false;
                while (!held && !firstDone)
                    held = medium.awaitHeldCall(std::chrono::milliseconds(10));
                bool secondSaved = false;
                {
                    const platform::ServicesLock::Hold hold;
                    secondSaved = dos.replaceContents("D:\\SUB\\A.TXT", "second").has_value();
                }
                medium.release();
                first.join();
                std::_Exit(!held ? NotHeld
                           : firstSaved && secondSaved && tree.read("MEMO.TXT") == "first" &&
                                   tree.read("SUB/A.TXT") == "second"
                               ? BothSaved
                               : OneFailed);
            },
            ended, "");
    }
    EXPECT_EQ(code, NotHeld) << "a save made no end of host calls";
}

// The descriptors the process holds now.
int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The descriptors open at the entry of each host call of a worker, in order.
std::vector<int> descriptorsAtCalls;
void noteDescriptors() {
    if (platform::MediumWorkers::OnWorker())
        descriptorsAtCalls.push_back(openDescriptors());
}

// A call that opens a file, given up just as the host call making its descriptor answers: the
// descriptor is closed, nothing is left beside the file, and the file is not held.
TEST_F(MediumWaitTest, AnOpenGivenUpAsItsDescriptorIsMadeKeepsNothingOpenOrMade) {
    const struct {
        const char* name;
        std::function<std::expected<platform::FileHandle, DosError>(platform::FileServices&)> open;
    } rows[] = {
        {"open for reading",
         [](auto& s) { return s.openForReading("D:\\MEMO.TXT", platform::ShareMode::DenyWrite); }},
        {"replacement", [](auto& s) { return s.createReplacement("D:\\SUB\\A.TXT", 3); }},
    };
    const Tree before = treeOf(tree.root());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A run finds the host call after which one more descriptor is open; the second one,
        // as what the first looked up is known by then, as it is for the run that is held.
        for (int run = 0; run < 2; ++run) {
            platform::LeftoverSweep::waitUntilSwept();
            descriptorsAtCalls.clear();
            platform::ServicesLock::setBeforeHostCall(&noteDescriptors);
            auto opened = row.open(services);
            platform::ServicesLock::setBeforeHostCall(nullptr);
            ASSERT_TRUE(opened);
            descriptorsAtCalls.push_back(openDescriptors());
            ASSERT_TRUE(row.name == std::string("open for reading")
                            ? services._lclose(*opened)
                            : services.discardReplacement(*opened));
        }
        int making = 0;
        while (making + 1 < static_cast<int>(descriptorsAtCalls.size()) &&
               descriptorsAtCalls[making + 1] <= descriptorsAtCalls[making])
            ++making;
        ASSERT_LT(making + 1, static_cast<int>(descriptorsAtCalls.size()));

        HeldMedium heldAgain;
        platform::LeftoverSweep::waitUntilSwept();
        const int descriptors = openDescriptors();
        const int parked = platform::ServicesLock::parkedThreads();
        heldAgain.holdOnly(making + 1);
        waiter.toGiveUp = 1;
        const auto givenUp = row.open(services);
        ASSERT_FALSE(givenUp);
        EXPECT_EQ(givenUp.error(), DosError::InvalidDrive);
        EXPECT_EQ(waiter.toGiveUp, 0);
        heldAgain.release();
        ASSERT_TRUE(awaitParked(parked));
        platform::LeftoverSweep::waitUntilSwept();
        EXPECT_EQ(openDescriptors(), descriptors);
        EXPECT_EQ(treeOf(tree.root()), before) << describe(treeOf(tree.root()));
        // The file is not held: a save that a read's lock would refuse goes through.
        EXPECT_TRUE(services.replaceContents("D:\\MEMO.TXT", "old memo"));
    }
}

TEST_F(MediumWaitTest, TheStartsSearchCountsAsStuckUntilItComesBack) {
    // Started in a folder below the root, the services read the folders above it first.
    platform::DosFileSystem started{drivesFor(tree), platform::HostPath(tree.root() + "/SUB")};
    platform::SeamGuard<platform::FileServices> inForce{platform::fileServicesSeam, started};
    const int stuck = platform::MediumWorkers::Stuck();
    medium.hold();
    platform::WaitingFileServices::startWithin(std::chrono::milliseconds(20));
    ASSERT_TRUE(medium.awaitHeldCall());
    EXPECT_EQ(platform::MediumWorkers::Stuck(), stuck + 1);
    EXPECT_TRUE(platform::WaitingFileServices::callsStuck());
    medium.release();
    for (int i = 0; i < 10000 && platform::MediumWorkers::Stuck() != stuck; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(platform::MediumWorkers::Stuck(), stuck);
    EXPECT_EQ(started.currentDirectory(0).value_or("?"), "D:\\SUB");
}

TEST_F(MediumWaitTest, CallsMadeWhileTheStartsSearchWaitsGoByTheStartDirectory) {
    // The search lets the services' lock go at each host call; a call made meanwhile (the
    // window asking where it is, or keeping its way back) must not see the drives' roots.
    platform::DosFileSystem started{drivesFor(tree), platform::HostPath(tree.root() + "/SUB")};
    platform::SeamGuard<platform::FileServices> inForce{platform::fileServicesSeam, started};
    platform::WaitingFileServices waitingStarted{started};
    medium.hold(HeldMedium::Holding::OnlyTheFirst);
    platform::WaitingFileServices::startWithin(std::chrono::milliseconds(20));
    ASSERT_TRUE(medium.awaitHeldCall());

    std::string whereAsked;
    std::string whereAfterTheWayBack;
    auto asking = std::async(std::launch::async, [&] {
        auto places = waitingStarted.currentPlaces();
        whereAsked = waitingStarted.currentDirectory(0).value_or("?");
        if (places)
            waitingStarted.returnTo(*places);
        whereAfterTheWayBack = waitingStarted.currentDirectory(0).value_or("?");
    });
    // Lets the question reach the services before the search may go on: answered before it
    // does, it can only have gone by what was there before the search.
    (void)asking.wait_for(std::chrono::milliseconds(200));
    medium.release();
    asking.get();
    EXPECT_EQ(whereAsked, "D:\\SUB");
    EXPECT_EQ(whereAfterTheWayBack, "D:\\SUB");
}

} // namespace
