// A copy long enough to watch: the progress box comes up over the window, and whichever way the
// copy is stopped (Cancel, Esc, the signal a desktop sends at logout) the disk is as it was.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string ProgressCaption = "veko74";
// Far more than a copy gets through in the few seconds the journey takes; sparse, so that the
// source costs no room on the disk. Each journey stops its copy as soon as the box stands, so
// the copy's own bytes (given back when it stops) stay around a second's worth.
constexpr off_t SourceSize = off_t{64} << 30;
const std::string Former = "former content";

class CopyProgressJourneys : public EndToEndFixture {
protected:
    void addLargeSource() {
        files.addFile("BIG.BIN");
        ASSERT_EQ(::truncate(files.path("BIG.BIN").c_str(), SourceSize), 0);
    }

    // Chooses the file, arms copy and sends it to the name typed, as the user does.
    void startCopy(const std::string& to) {
        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));
        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::CopyButton));
        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
        ASSERT_NO_FATAL_FAILURE(Type(to));
        ASSERT_NO_FATAL_FAILURE(Key("Return"));
    }

    // Waits for the progress box to stand with the keyboard focus; gives its window.
    std::string progressBox() {
        std::string box;
        EXPECT_TRUE(Eventually(
            [&] {
                const auto boxes = x_->VisibleWindowsTitled(ProgressCaption);
                if (boxes.empty() || x_->FocusedWindow() != boxes.front())
                    return false;
                box = boxes.front();
                return true;
            },
            "the progress box with the keyboard focus"));
        return box;
    }

    testing::AssertionResult boxGone() {
        return Eventually([&] { return x_->VisibleWindowsTitled(ProgressCaption).empty(); },
                          "the progress box to go");
    }

    off_t sourceSize() const {
        struct stat status {};
        return ::stat(files.path("BIG.BIN").c_str(), &status) == 0 ? status.st_size : -1;
    }
};

TEST_F(CopyProgressJourneys, CancelOrEscStopsTheCopyAndLeavesTheDiskAsItWas) {
    ASSERT_NO_FATAL_FAILURE(addLargeSource());
    // An existing destination, so that the copy button copies the bytes rather than renames.
    files.addFile("DEST.BIN", Former);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(startCopy("dest.bin"));

    const std::string box = progressBox();
    ASSERT_FALSE(box.empty());
    if (const char* picture = std::getenv("VEKO74_PROGRESS_PICTURE"))
        x_->Screenshot(picture);
    const auto place = x_->Geometry(box);
    ASSERT_TRUE(place);
    // The Cancel button stands centred at the foot of the box.
    ASSERT_EQ(x_->Click(box, place->width / 2, place->height - 24).exitCode, 0);
    ASSERT_TRUE(boxGone());
    EXPECT_EQ(files.names(), (std::vector<std::string>{"BIG.BIN", "DEST.BIN"}));
    EXPECT_EQ(files.read("DEST.BIN"), Former);
    EXPECT_EQ(sourceSize(), SourceSize);

    // The panel stayed open with its fields: Enter in the To field starts the same copy again,
    // and this time Esc stops it.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ToField));
    ASSERT_NO_FATAL_FAILURE(Key("Return"));
    ASSERT_FALSE(progressBox().empty());
    ASSERT_EQ(x_->Key("Escape").exitCode, 0);
    ASSERT_TRUE(boxGone());
    EXPECT_EQ(files.names(), (std::vector<std::string>{"BIG.BIN", "DEST.BIN"}));
    EXPECT_EQ(files.read("DEST.BIN"), Former);

    // No error box either, and the program goes on.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(x_->VisibleWindowsTitled("Veko74").empty());
    EXPECT_FALSE(program_->WaitForExit(std::chrono::milliseconds(0)).has_value());
}

TEST_F(CopyProgressJourneys, TheEndingSignalStopsTheCopyFirstAndNothingIsLeft) {
    ASSERT_NO_FATAL_FAILURE(addLargeSource());
    files.addFile("DEST.BIN", Former);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(startCopy("dest.bin"));
    ASSERT_FALSE(progressBox().empty());

    ASSERT_EQ(::kill(program_->Pid(), SIGTERM), 0);
    const auto code = program_->WaitForExit(std::chrono::seconds(20));
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 128 + SIGTERM);
    EXPECT_EQ(files.names(), (std::vector<std::string>{"BIG.BIN", "DEST.BIN"}));
    EXPECT_EQ(files.read("DEST.BIN"), Former);
    EXPECT_EQ(sourceSize(), SourceSize);
}

} // namespace
