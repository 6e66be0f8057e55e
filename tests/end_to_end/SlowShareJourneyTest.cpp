// The real program on a share across a slow link (the lane's sshd behind a relay that delays
// every byte each way), started in a folder of a few thousand files: the filter, a read into
// the editor with its backup and a save give exactly what they give on a local disk.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"
#include "support/ScratchVolume.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The lane's folder MANY on the slow share: 3,000 documents and NOTE.TXT.
class MediaSlowShareJourney : public EndToEndFixture,
                              public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        const char* root = std::getenv("VEKO74_MEDIA_ROOT");
        if (ScratchVolume::mediumKind() != "slowsshfs" || root == nullptr || *root == '\0')
            GTEST_SKIP() << "needs the lane's share across a slow link";
        many_ = fs::path(root) / "MANY";
        if (!fs::exists(many_ / "NOTE.TXT"))
            GTEST_SKIP() << "the slow share has no folder MANY";
        EndToEndFixture::SetUp();
    }

    // Waits until the program has stopped working on the share: no descriptor of it on MANY and
    // none of its threads waiting for the share's driver, at three looks in a row. Input sent
    // while it waits on the share is dropped, as the user's is.
    void LetTheShareAnswer() {
        int quiet = 0;
        ASSERT_TRUE(Eventually(
            [&] {
                quiet = touchesTheShare() ? 0 : quiet + 1;
                return quiet >= 3;
            },
            "the program done with the share"));
    }

    fs::path many_;

private:
    bool touchesTheShare() const {
        const std::string process = "/proc/" + std::to_string(program_->Pid());
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(process + "/fd", error)) {
            std::error_code unreadable;
            if (fs::read_symlink(entry.path(), unreadable).string().starts_with(many_.string()))
                return true;
        }
        for (const auto& task : fs::directory_iterator(process + "/task", error))
            if (contentOf(task.path() / "wchan").find("fuse") != std::string::npos ||
                contentOf(task.path() / "wchan") == "request_wait_answer")
                return true;
        return false;
    }
};

TEST_P(MediaSlowShareJourney, AFolderOfThousandsFilteredReadAndSavedAsOnALocalDisk) {
    ASSERT_NO_FATAL_FAILURE(StartProgramIn(many_.string()));
    ASSERT_NO_FATAL_FAILURE(LetTheShareAnswer());
    // The chooser opens its list on the click; Esc closes it, and each Down chooses the next
    // filter (doc, htm, pas, txt), each listing the folder again. The text is then the list's
    // only entry.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FilterChooser));
    ASSERT_NO_FATAL_FAILURE(Key("Escape"));
    for (int step = 0; step < 4; ++step) {
        ASSERT_NO_FATAL_FAILURE(Key("Down"));
        ASSERT_NO_FATAL_FAILURE(LetTheShareAnswer());
    }
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FileListEntry(0)));

    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ReadButton));
    ASSERT_TRUE(Eventually([&] { return contentOf(many_ / "NOTE.BAK") == "slow\r\nnote\r\n"; },
                           "NOTE.BAK with what was read"))
        << contentOf(many_ / "NOTE.BAK");
    ASSERT_NO_FATAL_FAILURE(LetTheShareAnswer());
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FirstMemo));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+End"));
    ASSERT_NO_FATAL_FAILURE(Type("more"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SaveButton));
    ASSERT_TRUE(NextNoticeReads("セーブしちゃいました"));
    EXPECT_EQ(contentOf(many_ / "NOTE.TXT"), "slow\r\nnote\r\nmore");

    // Nothing else in the folder was touched.
    int documents = 0;
    for (const auto& entry : fs::directory_iterator(many_))
        documents += entry.path().extension() == ".DOC" && fs::file_size(entry.path()) == 0;
    EXPECT_EQ(documents, 3000);
}

INSTANTIATE_TEST_SUITE_P(Media, MediaSlowShareJourney, testing::Values(ScratchVolume::mediumKind()),
                         [](const auto& info) { return info.param; });

} // namespace
