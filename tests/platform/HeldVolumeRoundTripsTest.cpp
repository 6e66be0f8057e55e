// How many requests an editor's read of a file (with its backup) and a save send a medium that
// caches nothing, as a share across a slow link: each one is a round trip there. The test file
// system counts what it gets; the media lane gives it a mount namespace of its own (its "held"
// medium), elsewhere these skip, saying why.
#include "platform/FileServices.h"
#include "platform/private/DosFileSystem.h"
#include "platform/private/LeftoverSweep.h"
#include "support/HeldVolume.h"
#include "support/HostDrives.h"
#include "support/ScratchVolume.h"
#include "support/TemporaryTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// What a read of the file and its backup, and a save, sent the volume when they were last cut
// down; fewer is welcome, more is a round trip too many on a slow link. The read's count holds
// the sweep of the backup's folder for leftovers, made behind its back, at its largest (its
// listing and a look at the backup's temporary it finds there), waited for, so that it never
// falls into the save's count on a loaded machine.
constexpr unsigned long MostForARead = 32;
constexpr unsigned long MostForASave = 17;

class HeldVolumeRoundTrips : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        auto place = HeldVolume::laneMountPoint();
        if (!place)
            GTEST_SKIP() << place.error();
        for (int line = 0; memo.size() < 32000; ++line)
            memo += "line " + std::to_string(line) + " of the memo\r\n";
        memo.resize(32000);
        served.addFile("MEMO.TXT", memo);
        auto mounted = HeldVolume::mount(served.root(), *place);
        ASSERT_TRUE(mounted) << mounted.error();
        volume.emplace(std::move(*mounted));
        services.emplace(twoDrives(volume->mountPoint()), platform::HostPath(volume->mountPoint()));
    }

    // The whole file, read as the editor reads it: opened, its length asked, read, closed.
    std::string readAsTheEditorDoes(std::string_view path) {
        auto handle = services->openForReading(path, platform::ShareMode::DenyNone);
        if (!handle)
            return "(not opened)";
        const auto length = services->length(*handle);
        std::string bytes(length ? static_cast<std::size_t>(*length) : 0, '\0');
        const auto count =
            services->_hread(*handle, bytes.data(), static_cast<std::int32_t>(bytes.size()));
        static_cast<void>(services->_lclose(*handle));
        if (!length || !count)
            return "(not read)";
        bytes.resize(static_cast<std::size_t>(*count));
        return bytes;
    }

    std::string memo;
    TemporaryTree served;
    std::optional<HeldVolume> volume;
    std::optional<platform::DosFileSystem> services;
};

TEST_P(HeldVolumeRoundTrips, AReadWithItsBackupAndASaveSendNoMoreRequestsThanTheyNeed) {
    volume->resetCounts();
    const std::string read = readAsTheEditorDoes("D:\\MEMO.TXT");
    ASSERT_EQ(read, memo);
    ASSERT_TRUE(services->replaceContentsUnlessSameAs("D:\\MEMO.BAK", "D:\\MEMO.TXT", read));
    platform::LeftoverSweep::waitUntilSwept();
    const unsigned long forTheRead = volume->requests();
    const std::string readKinds = volume->requestsByKind();
    EXPECT_EQ(served.read("MEMO.BAK"), memo);

    volume->resetCounts();
    ASSERT_TRUE(services->replaceContents("D:\\MEMO.TXT", "saved\r\n"));
    const unsigned long forTheSave = volume->requests();
    EXPECT_EQ(served.read("MEMO.TXT"), "saved\r\n");

    EXPECT_LE(forTheRead, MostForARead) << readKinds;
    EXPECT_LE(forTheSave, MostForASave) << volume->requestsByKind();
}

INSTANTIATE_TEST_SUITE_P(Media, HeldVolumeRoundTrips, testing::Values(ScratchVolume::mediumKind()),
                         [](const auto& info) { return info.param; });

} // namespace
