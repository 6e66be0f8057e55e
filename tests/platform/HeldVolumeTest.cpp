// A volume whose daemon has stopped answering, mounted where a desktop mounts media: the drive
// table still lists it, from the kernel's tables alone, and asks it nothing. The media lane gives
// these a mount namespace of their own (its "held" medium); elsewhere they skip, saying why.
#include "support/HeldVolume.h"
#include "platform/private/DriveTable.h"
#include "support/ScratchVolume.h"
#include "support/TemporaryTree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::Drive;
using platform::DriveKind;
using platform::DriveTable;

class HeldVolumeTable : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        auto place = HeldVolume::laneMountPoint();
        if (!place)
            GTEST_SKIP() << place.error();
        served.addFile("MEMO.TXT", "held");
        auto mounted = HeldVolume::mount(served.root(), *place);
        ASSERT_TRUE(mounted) << mounted.error();
        volume.emplace(std::move(*mounted));
    }

    // Waits until the volume has got this many requests, for at most ten seconds.
    bool gets(unsigned long count) {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (volume->requests() < count)
            if (std::chrono::steady_clock::now() >= until)
                return false;
            else
                std::this_thread::sleep_for(10ms);
        return true;
    }

    TemporaryTree served;
    std::optional<HeldVolume> volume;
};

// The test file system really holds: a status asked while it holds stays unanswered until the
// test releases it. Without this the test below could pass on a volume that holds nothing.
TEST_P(HeldVolumeTable, AStatusAskedWhileHeldWaitsForTheRelease) {
    volume->hold();
    const std::string memo = volume->mountPoint() + "/MEMO.TXT";
    auto asked = std::async(std::launch::async, [&] {
        struct stat status {};
        return ::stat(memo.c_str(), &status) == 0 ? status.st_size : -1;
    });
    // Whatever the outcome, the status is let go before the test waits for it to end.
    const std::unique_ptr<HeldVolume, void (*)(HeldVolume*)> letGo(
        &*volume, [](HeldVolume* held) { held->release(); });
    ASSERT_TRUE(gets(1)) << "the status never reached the volume";
    EXPECT_EQ(asked.wait_for(0s), std::future_status::timeout)
        << "the status was answered while the volume held it";
    volume->release();
    EXPECT_EQ(asked.get(), 4);
}

TEST_P(HeldVolumeTable, IsListedWithWhatTheKernelTellsAndAskedNothing) {
    volume->hold();
    auto building = std::async(std::launch::async, [] { return DriveTable::readHost(); });
    const bool built = building.wait_for(10s) == std::future_status::ready;
    // A table that waits on the volume is let go, so that the test ends either way.
    volume->release();
    ASSERT_TRUE(built) << "building the drive table waited on the volume that does not answer";
    const DriveTable table = building.get();
    const Drive* drive = table.driveHolding(platform::HostPath(volume->mountPoint()));
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->hostRoot.bytes(), volume->mountPoint());
    EXPECT_NE(drive->letter, 'c');
    EXPECT_EQ(drive->kind, DriveKind::Fixed);
    EXPECT_EQ(drive->volumeLabel, "");
    EXPECT_EQ(volume->requests(), 0u) << volume->requestsByKind();
}

INSTANTIATE_TEST_SUITE_P(Media, HeldVolumeTable, testing::Values(ScratchVolume::mediumKind()),
                         [](const auto& info) { return info.param; });

} // namespace
