#include "platform/HostFileServices.h"
#include "platform/FileServices.h"
#include "platform/private/DosFileSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

// This test program never installs the host's file services, as the program's start does, so
// each case runs in a child of its own where the install (or its lack) stays.
class HostFileServicesTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(HostFileServicesTest, AskingBeforeAnyAreInstalledEndsTheProcessWithAMessage) {
    EXPECT_EXIT(static_cast<void>(platform::fileServicesSeam.get()),
                testing::KilledBySignal(SIGABRT),
                "veko74: the file services were asked for before any were installed");
}

TEST_F(HostFileServicesTest, InstalledTheyAreOneInstanceOverTheHostsFiles) {
    EXPECT_EXIT(
        {
            platform::HostFileServices::install();
            platform::FileServices& first = platform::fileServicesSeam.get();
            const bool sameEachTime = &first == &platform::fileServicesSeam.get();
            const bool host = dynamic_cast<platform::DosFileSystem*>(&first) != nullptr;
            std::exit(sameEachTime && host ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
