// A copy reports its progress after every chunk and can be stopped at any of them: a stopped
// copy changes nothing, shows nothing, and a signal that asks the program to end stops it the
// same way before the program ends.
#include "core/EAbort.h"
#include "fileops/FileTransfer.h"
#include "fileops/ProgressRecorder.h"
#include "fileops/TransferFixture.h"
#include "platform/TerminationSignals.h"
#include "support/NoticeRecorder.h"
#include "toolkit/FailureDisplay.h"

#include "support/RandomBytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <thread>
#include <utility>

namespace {

const std::string Source = randomBytes(5 * 8192 + 300, 13);
const std::string Former = "former content of the destination";

enum class Outcome { Completed, Stopped, OtherFailure };

// How the routine ended: returned, stopped silently, or any other failure.
template <class Action> Outcome outcomeOf(Action&& action) {
    try {
        action();
    } catch (const EAbort&) {
        return Outcome::Stopped;
    } catch (const Exception&) {
        return Outcome::OtherFailure;
    }
    return Outcome::Completed;
}

class CopyProgress : public TransferFixture {
protected:
    ProgressRecorder progress;
};

TEST_F(CopyProgress, RisesChunkByChunkToTheTotalUnderTheNamesTheRoutineHolds) {
    const struct {
        const char* name;
        std::size_t size;
        std::vector<std::int64_t> reports;
    } rows[] = {
        {"empty source: nothing to report", 0, {}},
        {"one short chunk", 100, {100}},
        {"exactly two chunks", 2 * 8192, {8192, 16384}},
        {"two chunks and a part", 2 * 8192 + 5, {8192, 16384, 16389}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        progress.Clear();
        const std::string bytes = randomBytes(row.size, 3);
        tree.addFile("SRC.BIN", bytes);
        EXPECT_EQ(outcomeOf([&] { CopyFile(dos("SRC.BIN"), "dest.bin"); }), Outcome::Completed);
        EXPECT_TRUE(tree.read("DEST.BIN") == bytes);
        EXPECT_EQ(progress.from, dos("SRC.BIN"));
        EXPECT_EQ(progress.to, expanded("DEST.BIN"));
        EXPECT_EQ(progress.total, static_cast<std::int64_t>(row.size));
        EXPECT_EQ(progress.reports, row.reports);
        EXPECT_EQ(progress.begun, 1);
        EXPECT_EQ(progress.ended, 1);
    }
    // Into a folder: the name the routine made of it.
    tree.addFolder("SUB");
    progress.Clear();
    EXPECT_EQ(outcomeOf([&] { CopyFile(dos("SRC.BIN"), "sub"); }), Outcome::Completed);
    EXPECT_EQ(progress.to, expanded("SUB") + "\\SRC.BIN");
}

// Stopped at any chunk, the last included: the destination as it was, the source whole, no
// file left beside them, every handle given back, and no failure to show.
TEST_F(CopyProgress, StoppedAtAnyChunkChangesNothing) {
    const struct {
        const char* name;
        std::optional<std::string> former;
        std::function<void()> routine;
    } rows[] = {
        {"CopyFile to a new name", std::nullopt, [&] { CopyFile(dos("SRC.BIN"), "DEST.BIN"); }},
        {"CopyFile over a file", Former, [&] { CopyFile(dos("SRC.BIN"), "DEST.BIN"); }},
        {"MoveFile across drives", std::nullopt, [&] { MoveFile(dos("SRC.BIN"), "D:\\DEST.BIN"); }},
        {"MoveFile over a file", Former, [&] { MoveFile(dos("SRC.BIN"), "DEST.BIN"); }},
        {"CopyOrRenameFile over a file", Former,
         [&] { CopyOrRenameFile(dos("SRC.BIN"), "DEST.BIN"); }},
    };
    for (const auto& row : rows) {
        for (int chunk = 1; chunk <= 6; ++chunk) {
            SCOPED_TRACE(std::string(row.name) + ", stopped at chunk " + std::to_string(chunk));
            for (TemporaryTree* files : {&tree, &otherDrive})
                for (const auto& name : files->names())
                    files->remove(name);
            tree.addFile("SRC.BIN", Source);
            TemporaryTree& destination =
                std::string(row.name).find("drives") != std::string::npos ? otherDrive : tree;
            if (row.former)
                destination.addFile("DEST.BIN", *row.former);
            progress.Clear();
            progress.stopAtChunk = chunk;

            EXPECT_EQ(outcomeOf(row.routine), Outcome::Stopped);

            EXPECT_EQ(progress.reports.size(), static_cast<std::size_t>(chunk));
            EXPECT_EQ(progress.ended, 1);
            EXPECT_TRUE(tree.read("SRC.BIN") == Source);
            if (row.former)
                EXPECT_EQ(destination.read("DEST.BIN"), *row.former);
            else
                EXPECT_FALSE(destination.exists("DEST.BIN"));
            const std::vector<std::string> left = tree.names();
            EXPECT_EQ(left.size() + otherDrive.names().size(), row.former ? 2u : 1u);
            EXPECT_TRUE(services.open.empty());
        }
    }
}

// A destination written in place: one with further hard links, or a writable file in a folder
// that refuses the file beside it. Stopped while its bytes still wait in the platform's buffer,
// it keeps its former content under every name; stopped once they reached it, the old content
// is gone already, so the copy goes on and every name holds the whole source, never a part.
TEST_F(CopyProgress, StoppedOverAFileWrittenInPlaceKeepsItWholeOldOrWholeNew) {
    const std::string large = randomBytes(1024 * 1024, 5);
    enum class InPlace { HardLinked, FolderRefusesNewFiles };
    const struct {
        const char* name;
        InPlace why;
        int stopAtChunk;
        Outcome outcome;
        const std::string& content;
    } rows[] = {
        {"hard-linked, stopped before any byte reached it", InPlace::HardLinked, 10,
         Outcome::Stopped, Former},
        {"hard-linked, stopped after bytes reached it", InPlace::HardLinked, 100,
         Outcome::Completed, large},
        {"in a read-only folder, stopped before any byte reached it",
         InPlace::FolderRefusesNewFiles, 10, Outcome::Stopped, Former},
        {"in a read-only folder, stopped after bytes reached it", InPlace::FolderRefusesNewFiles,
         100, Outcome::Completed, large},
    };
    for (const auto& row : rows) {
        // Root writes into any folder, so for it the file beside is made and nothing is in place.
        if (row.why == InPlace::FolderRefusesNewFiles && ::geteuid() == 0)
            continue;
        SCOPED_TRACE(row.name);
        for (const auto& name : tree.names()) {
            ::chmod(tree.path(name).c_str(), 0755);
            tree.remove(name);
        }
        tree.addFile("SRC.BIN", large);
        tree.addFile("RO/DEST.BIN", Former);
        std::vector<std::string> names = {"DEST.BIN"};
        if (row.why == InPlace::HardLinked) {
            tree.addHardLink("RO/LINK.BIN", "RO/DEST.BIN");
            names.push_back("LINK.BIN");
        } else {
            ::chmod(tree.path("RO").c_str(), 0555);
        }
        progress.Clear();
        progress.stopAtChunk = row.stopAtChunk;

        EXPECT_EQ(outcomeOf([&] { CopyFile(dos("SRC.BIN"), "RO\\DEST.BIN"); }), row.outcome);

        ::chmod(tree.path("RO").c_str(), 0755);
        EXPECT_EQ(tree.names("RO"), names);
        for (const auto& name : names)
            EXPECT_TRUE(tree.exists("RO/" + name) && tree.read("RO/" + name) == row.content)
                << name;
        EXPECT_TRUE(tree.read("SRC.BIN") == large);
        EXPECT_TRUE(services.open.empty());
    }
}

// A stopped copy inside a handler shows no box: the silent failure passes the failure display.
TEST_F(CopyProgress, AStoppedCopyEndsTheHandlerWithoutABox) {
    tree.addFile("SRC.BIN", Source);
    progress.stopAtChunk = 2;
    NoticeRecorder boxes;
    bool restRan = false;
    FailureDisplay::Run([&] {
        CopyFile(dos("SRC.BIN"), "DEST.BIN");
        restRan = true;
    });
    EXPECT_FALSE(restRan);
    EXPECT_TRUE(boxes.Notices().empty());
    EXPECT_FALSE(tree.exists("DEST.BIN"));
}

using TerminationDuringACopy = CopyProgress;

// The signals that ask a program to end stop a copy as Cancel does; once the copy has let go of
// its files, the program ends by that signal. The disk is then as it was.
TEST_F(TerminationDuringACopy, StopsTheCopyThenEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const struct {
        const char* name;
        int signal;
    } rows[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tree.addFile("SRC.BIN", Source);
        tree.addFile("DEST.BIN", Former);
        progress.Clear();
        progress.onAdvance = [&](int chunk) {
            if (chunk == 2)
                ::raise(row.signal);
        };
        // Written by the child when the copy winds down, which must come before its end.
        progress.onEnd = [&] { tree.addFile("ENDED", std::to_string(progress.reports.size())); };
        EXPECT_EXIT(
            {
                // In the child: the copy must stop at once and the signal end the process.
                const Outcome outcome = outcomeOf([&] { CopyFile(dos("SRC.BIN"), "DEST.BIN"); });
                std::fprintf(stderr, "the copy ended (%d) and the program lived on\n",
                             static_cast<int>(outcome));
                std::_Exit(0);
            },
            testing::KilledBySignal(row.signal), "");
        EXPECT_EQ(tree.read("DEST.BIN"), Former);
        EXPECT_TRUE(tree.read("SRC.BIN") == Source);
        EXPECT_EQ(tree.names(), (std::vector<std::string>{"DEST.BIN", "ENDED", "SRC.BIN"}));
        EXPECT_EQ(tree.read("ENDED"), "2") << "the copy went on after the signal";
        tree.remove("ENDED");
        progress.onAdvance = nullptr;
        progress.onEnd = nullptr;
    }
}

// Outside a copy the signals keep their dispositions: the default one ends the program as
// before, and one the program was started to ignore stays ignored, also during a copy.
TEST_F(TerminationDuringACopy, LeavesTheSignalsAsTheyWereOutsideACopy) {
    GTEST_FLAG_SET(death_test_style, "fast");
    tree.addFile("SRC.BIN", Source);
    EXPECT_EXIT(
        {
            static_cast<void>(outcomeOf([&] { CopyFile(dos("SRC.BIN"), "DEST.BIN"); }));
            ::raise(SIGTERM);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");

    struct sigaction ignoring {};
    ignoring.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignoring, &before), 0);
    progress.onAdvance = [](int chunk) {
        if (chunk == 2)
            ::raise(SIGHUP);
    };
    EXPECT_EQ(outcomeOf([&] { CopyFile(dos("SRC.BIN"), "DEST.BIN"); }), Outcome::Completed);
    EXPECT_TRUE(tree.read("DEST.BIN") == Source);
    struct sigaction after {};
    ::sigaction(SIGHUP, &before, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

} // namespace

namespace {

// File services that note on which thread each of the copy's calls came.
class ThreadNotingServices : public ForwardingFileServices {
public:
    using ForwardingFileServices::ForwardingFileServices;

    std::vector<std::pair<std::string, std::thread::id>> calls;

    std::expected<platform::FileHandle, platform::DosError>
    openForReading(std::string_view path, platform::ShareMode share) override {
        note("open");
        return ForwardingFileServices::openForReading(path, share);
    }
    std::expected<platform::FileHandle, platform::DosError>
    createReplacement(std::string_view path, std::int64_t length) override {
        note("create");
        return ForwardingFileServices::createReplacement(path, length);
    }
    std::expected<std::int32_t, platform::DosError>
    _hread(platform::FileHandle handle, void* buffer, std::int32_t count) override {
        note("read");
        return ForwardingFileServices::_hread(handle, buffer, count);
    }
    std::expected<std::int32_t, platform::DosError>
    _hwrite(platform::FileHandle handle, const void* buffer, std::int32_t count) override {
        note("write");
        return ForwardingFileServices::_hwrite(handle, buffer, count);
    }
    std::expected<void, platform::DosError> _lclose(platform::FileHandle handle) override {
        note("close");
        return ForwardingFileServices::_lclose(handle);
    }
    std::expected<void, platform::DosError>
    discardReplacement(platform::FileHandle handle) override {
        note("discard");
        return ForwardingFileServices::discardReplacement(handle);
    }

private:
    void note(const char* call) { calls.emplace_back(call, std::this_thread::get_id()); }
};

// The copy runs on a thread of its own, which opens, reads, writes and closes every file of the
// copy; the caller's thread only waits, and still meets the copy's failure or its stop.
TEST_F(CopyProgress, RunsOnAThreadOfItsOwnThatHoldsItsFilesFromStartToEnd) {
    ThreadNotingServices noting{services};
    const platform::SeamGuard installed(platform::fileServicesSeam, noting);
    tree.addFile("SRC.BIN", Source);
    const struct {
        const char* name;
        int stopAtChunk;
        Outcome outcome;
        std::string closing; // the last call
    } rows[] = {
        {"a complete copy", 0, Outcome::Completed, "close"},
        {"a stopped copy", 3, Outcome::Stopped, "close"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        noting.calls.clear();
        progress.Clear();
        progress.stopAtChunk = row.stopAtChunk;
        std::thread::id reportedFrom;
        progress.onAdvance = [&](int) { reportedFrom = std::this_thread::get_id(); };

        EXPECT_EQ(outcomeOf([&] { CopyFile(dos("SRC.BIN"), "DEST.BIN"); }), row.outcome);

        ASSERT_GE(noting.calls.size(), 4u);
        EXPECT_EQ(noting.calls.front().first, "open");
        EXPECT_EQ(noting.calls.back().first, row.closing);
        const std::thread::id copier = noting.calls.front().second;
        EXPECT_NE(copier, std::this_thread::get_id());
        for (const auto& [call, thread] : noting.calls)
            EXPECT_EQ(thread, copier) << call;
        EXPECT_EQ(reportedFrom, copier);
        EXPECT_TRUE(services.open.empty());
    }
    progress.onAdvance = nullptr;
    // A failure on that thread reaches the caller as it was raised.
    EXPECT_EQ(failureOf([&] { CopyFile(dos("MISSING.BIN"), "DEST.BIN"); }),
              openError(dos("MISSING.BIN")));
    EXPECT_EQ(tree.read("DEST.BIN"), Source);
}

} // namespace
