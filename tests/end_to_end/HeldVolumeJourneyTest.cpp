// The real program started while a volume under /media does not answer (a share whose server has
// gone, a FUSE daemon that hangs): its window comes as it always does, and its window's thread
// asks that volume nothing on the way. The media lane gives these a mount namespace of their own
// (its "held" medium); elsewhere they skip, saying why.
#include "end_to_end/EndToEndFixture.h"
#include "support/HeldVolume.h"
#include "support/ScratchVolume.h"
#include "support/TemporaryTree.h"

#include <optional>
#include <string>

namespace {

class HeldVolumeJourney : public EndToEndFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        auto place = HeldVolume::laneMountPoint();
        if (!place)
            GTEST_SKIP() << place.error();
        served.addFile("MEMO.TXT", "held");
        auto mounted = HeldVolume::mount(served.root(), *place);
        ASSERT_TRUE(mounted) << mounted.error();
        volume.emplace(std::move(*mounted));
        EndToEndFixture::SetUp();
    }
    void TearDown() override {
        // Released and unmounted first: a program held in the kernel could not be ended.
        volume.reset();
        EndToEndFixture::TearDown();
    }

    TemporaryTree served;
    std::optional<HeldVolume> volume;
};

// Work the program does behind the window's back, on a thread of its own, may ask the volume and
// wait there; the window's thread never does.
TEST_P(HeldVolumeJourney, TheWindowComesWhileAVolumeDoesNotAnswer) {
    files.addFile("LETTER.TXT", "on c:");
    volume->hold();
    StartProgram();
    EXPECT_EQ(volume->requestsFrom(program_->Pid()), 0u)
        << "the window's thread asked the volume that does not answer; all requests:\n"
        << volume->requestsByKind();
    volume->release();
}

INSTANTIATE_TEST_SUITE_P(Media, HeldVolumeJourney, testing::Values(ScratchVolume::mediumKind()),
                         [](const auto& info) { return info.param; });

} // namespace
