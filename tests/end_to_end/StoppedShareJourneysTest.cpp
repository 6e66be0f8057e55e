// The real program on a network share whose server stops answering (the lane's sshd, its
// sessions stopped with SIGSTOP and continued with SIGCONT): the window comes up and stays
// alive, a wait names its path in a box whose Cancel gives the error of a drive that is not
// ready with nothing changed, closing the window ends the program, and every operation works
// again once the server answers. Only on the sshfs medium, as root, who may stop the server.
#include "end_to_end/EndToEndFixture.h"
#include "end_to_end/Eventually.h"
#include "end_to_end/WindowMessages.h"
#include "support/ScratchVolume.h"

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string WaitCaption = "veko74";

// The processes below the server's listener (its sessions, where the share's requests are
// served), stopped for as long as the object lives.
class StoppedServer {
public:
    explicit StoppedServer(pid_t listener) : sessions_(descendantsOf(listener)) {
        for (pid_t session : sessions_)
            ::kill(session, SIGSTOP);
    }
    ~StoppedServer() { answerAgain(); }
    StoppedServer(const StoppedServer&) = delete;
    StoppedServer& operator=(const StoppedServer&) = delete;

    bool stoppedAny() const { return !sessions_.empty(); }

    void answerAgain() {
        for (pid_t session : sessions_)
            ::kill(session, SIGCONT);
        sessions_.clear();
    }

private:
    static std::vector<pid_t> descendantsOf(pid_t root) {
        std::set<pid_t> found{root};
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& entry : fs::directory_iterator("/proc")) {
                const std::string name = entry.path().filename().string();
                if (name.find_first_not_of("0123456789") != std::string::npos)
                    continue;
                std::ifstream stat(entry.path() / "stat");
                std::string line;
                std::getline(stat, line);
                const auto close = line.rfind(')');
                if (close == std::string::npos)
                    continue;
                char state = 0;
                long parent = 0;
                if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) != 2)
                    continue;
                const pid_t pid = static_cast<pid_t>(std::stol(name));
                if (found.contains(static_cast<pid_t>(parent)) && found.insert(pid).second)
                    grew = true;
            }
        }
        found.erase(root);
        return {found.begin(), found.end()};
    }

    std::vector<pid_t> sessions_;
};

class MediaStoppedShareJourney : public EndToEndFixture,
                                 public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        const char* server = std::getenv("VEKO74_MEDIA_SERVER");
        if (ScratchVolume::mediumKind() != "sshfs" || server == nullptr || *server == '\0')
            GTEST_SKIP() << "needs the lane's sshfs share and its server";
        listener_ = static_cast<pid_t>(std::atol(server));
        if (::kill(listener_, 0) != 0)
            GTEST_SKIP() << "the share's server cannot be stopped by this user";
        auto opened = ScratchVolume::open(ScratchVolume::Kind::Medium);
        if (!opened)
            GTEST_SKIP() << opened.error();
        volume.emplace(std::move(*opened));
        EndToEndFixture::SetUp();
    }
    void TearDown() override {
        EndToEndFixture::TearDown();
        volume.reset();
    }

    // The box that waits for the share (no other box stands while it does).
    std::string waitBox() {
        std::string box;
        EXPECT_TRUE(Eventually(
            [&] {
                const auto boxes = x_->VisibleWindowsTitled(WaitCaption);
                if (boxes.empty())
                    return false;
                box = boxes.front();
                return true;
            },
            "the box that waits for the share"));
        return box;
    }

    // Clicks the box's Cancel, which stands centred at its foot.
    void cancelTheWait() {
        const std::string box = waitBox();
        ASSERT_FALSE(box.empty());
        const auto place = x_->Geometry(box);
        ASSERT_TRUE(place);
        ASSERT_EQ(x_->Click(box, place->width / 2, place->height - 24).exitCode, 0);
    }

    pid_t listener_ = 0;
    std::optional<ScratchVolume> volume;
};

std::string mediumName(const testing::TestParamInfo<std::string>& info) {
    return info.param;
}

TEST_P(MediaStoppedShareJourney, StartedInAFolderOfAStoppedShareTheWindowComesUpAndWaitsThere) {
    volume->write("NOTE.TXT", "note");
    // The process goes into the folder while the server answers (a shell that was there before),
    // and the program starts once the server stopped.
    std::optional<StoppedServer> stopped;
    beforeTheProgramStarts_ = [&] { stopped.emplace(listener_); };
    takeTheKeysAtStart_ = false;
    // The window comes up although the folder's listing cannot be had.
    ASSERT_NO_FATAL_FAILURE(StartProgramIn(volume->folder()));
    ASSERT_TRUE(stopped && stopped->stoppedAny());
    ASSERT_NO_FATAL_FAILURE(cancelTheWait());
    ASSERT_TRUE(NextNoticeReads("無効なドライブです。"));

    // Once the share answers again, its files can be read as ever.
    stopped->answerAgain();
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    LetTheSizeSettle();
    ASSERT_NO_FATAL_FAILURE(ClickAt(MiddleOf("Edit1")));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+a"));
    ASSERT_NO_FATAL_FAILURE(Type("NOTE.TXT"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ReadButton));
    EXPECT_TRUE(Eventually([&] { return volume->read("NOTE.BAK") == "note"; },
                           "NOTE.BAK with what was read"));
}

TEST_P(MediaStoppedShareJourney, AReadAndASaveWhileItDoesNotAnswerGiveTheirErrorAndChangeNothing) {
    volume->write("NOTE.TXT", "note");
    ASSERT_NO_FATAL_FAILURE(StartProgramIn(volume->folder()));
    ASSERT_NO_FATAL_FAILURE(ResizeWindow(640, 460));
    LetTheSizeSettle();
    ASSERT_NO_FATAL_FAILURE(ClickAt(MiddleOf("Edit1")));
    ASSERT_NO_FATAL_FAILURE(Key("ctrl+a"));
    ASSERT_NO_FATAL_FAILURE(Type("NOTE.TXT"));
    {
        StoppedServer stopped(listener_);
        ASSERT_TRUE(stopped.stoppedAny());
        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ReadButton));
        ASSERT_NO_FATAL_FAILURE(cancelTheWait());
        ASSERT_TRUE(NextNoticeReads("ファイル NOTE.TXT は開けません。"));

        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::FirstMemo));
        ASSERT_NO_FATAL_FAILURE(Type("new"));
        ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::SaveButton));
        ASSERT_NO_FATAL_FAILURE(cancelTheWait());
        ASSERT_TRUE(NextNoticeReads("ファイル NOTE.TXT を作成できません。"));
    }
    // Nothing of either reached the share, also once the calls given up came back.
    EXPECT_EQ(volume->read("NOTE.TXT"), "note");
    EXPECT_EQ(volume->read("NOTE.BAK"), "(missing)");

    // The same read and save once it answers.
    ASSERT_NO_FATAL_FAILURE(ClickAt(Spots::ReadButton));
    EXPECT_TRUE(Eventually([&] { return volume->read("NOTE.BAK") == "note"; },
                           "NOTE.BAK with what was read"));
}

TEST_P(MediaStoppedShareJourney, ClosingTheWindowDuringAWaitEndsTheProgramWithCodeZero) {
    volume->write("NOTE.TXT", "note");
    std::optional<StoppedServer> stopped;
    beforeTheProgramStarts_ = [&] { stopped.emplace(listener_); };
    takeTheKeysAtStart_ = false;
    ASSERT_NO_FATAL_FAILURE(StartProgramIn(volume->folder()));
    ASSERT_TRUE(stopped && stopped->stoppedAny());
    ASSERT_FALSE(waitBox().empty());
    auto messages = WindowMessages::Open(display_->Name());
    ASSERT_TRUE(messages) << messages.error();
    ASSERT_TRUE(messages->RequestClose(window_));
    // The program ends at once: its windows go and its main thread is over, while calls that
    // the share's client has already sent stay in the kernel, which lets the process go only
    // once they are answered.
    const std::string mainThread =
        "/proc/" + std::to_string(program_->Pid()) + "/task/" + std::to_string(program_->Pid());
    EXPECT_TRUE(Eventually(
        [&] {
            std::ifstream stat(mainThread + "/stat");
            std::string line;
            std::getline(stat, line);
            const auto close = line.rfind(')');
            return !stat || (close != std::string::npos && line.size() > close + 2 &&
                             (line[close + 2] == 'Z' || line[close + 2] == 'X'));
        },
        "the program's main thread to end"));
    EXPECT_TRUE(x_->VisibleWindowsTitled("veKO74").empty());
    stopped->answerAgain();
    const auto code = program_->WaitForExit(std::chrono::seconds(20));
    ASSERT_TRUE(code.has_value()) << "the program still runs after its window was closed";
    EXPECT_EQ(*code, 0);
    program_.reset();
}

INSTANTIATE_TEST_SUITE_P(Media, MediaStoppedShareJourney,
                         testing::Values(ScratchVolume::mediumKind()), mediumName);

} // namespace
