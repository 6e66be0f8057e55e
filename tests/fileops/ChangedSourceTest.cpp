// Another program changes the source while a move or a copy reads it: the file the user has now
// is never lost, and what the destination holds is either the whole copy or nothing.
#include "fileops/FileTransfer.h"
#include "fileops/TransferFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <utility>

namespace {

const std::string Original = std::string(3 * 8192 + 700, 'o') + "original end";
const std::string NewVersion = "the new version, saved meanwhile";

// When the other program strikes: after the copy's first read, or once every byte is in place
// and the move is about to remove its source.
enum class Moment { DuringTheCopy, BeforeTheRemoval };

// The file services of the fixture, with the other program's one change made at its moment.
class Meddling : public ForwardingFileServices {
public:
    using ForwardingFileServices::ForwardingFileServices;

    Moment moment = Moment::DuringTheCopy;
    std::function<void()> change;

    std::expected<std::int32_t, platform::DosError>
    _hread(platform::FileHandle handle, void* buffer, std::int32_t count) override {
        auto read = inner()._hread(handle, buffer, count);
        if (moment == Moment::DuringTheCopy)
            strike();
        return read;
    }
    std::expected<void, platform::SourceStays>
    removeCopiedSource(std::string_view path, platform::FileHandle source) override {
        if (moment == Moment::BeforeTheRemoval)
            strike();
        return inner().removeCopiedSource(path, source);
    }

private:
    void strike() {
        if (change)
            std::exchange(change, nullptr)();
    }
};

void write(const std::string& path, const std::string& bytes, std::ios::openmode mode) {
    std::ofstream(path, std::ios::binary | mode) << bytes;
}

class ChangedSource : public TransferFixture {
protected:
    Meddling meddling{services};

private:
    platform::SeamGuard<platform::FileServices> installed_{platform::fileServicesSeam, meddling};
};

// What each change leaves, for a move across drives and a copy-or-rename there: the newest
// bytes under the source's name stay, and a destination holds the copy only when it is whole
// and of one version of the file.
TEST_F(ChangedSource, NeverCostsTheUserTheFileTheyHaveNow) {
    const std::string src = tree.path("SRC.BIN");
    const struct {
        const char* name;
        Moment moment;
        std::function<void()> change;
        std::string sourceAfter;        // what the source's name holds afterwards ("" for nothing)
        std::string landed;             // what the destination holds ("" for no destination)
        std::string moveMessage;        // what MoveFile says
        std::string copyMessage;        // what CopyOrRenameFile says
        std::string keptElsewhere = {}; // a name of the tree that holds the original afterwards
    } rows[] = {
        {"saved over (a new file renamed onto its name)", Moment::DuringTheCopy,
         [&] {
             write(tree.path("NEW.TMP"), NewVersion, std::ios::trunc);
             std::rename(tree.path("NEW.TMP").c_str(), src.c_str());
         },
         NewVersion, Original, cantMove(dos("SRC.BIN")), NoFailure},
        {"saved over once the last byte was copied", Moment::BeforeTheRemoval,
         [&] {
             write(tree.path("NEW.TMP"), NewVersion, std::ios::trunc);
             std::rename(tree.path("NEW.TMP").c_str(), src.c_str());
         },
         NewVersion, Original, cantMove(dos("SRC.BIN")), NoFailure},
        // Past what was read: the copy would end with the new bytes after the old ones.
        {"rewritten in place, its length kept", Moment::DuringTheCopy,
         [&] {
             std::fstream file(src, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(static_cast<std::streamoff>(Original.size() - 9));
             file << "REWRITTEN";
         },
         Original.substr(0, Original.size() - 9) + "REWRITTEN", "", readError(dos("SRC.BIN")),
         readError(dos("SRC.BIN"))},
        {"its time stamp set after the copy", Moment::BeforeTheRemoval,
         [&] {
             const timespec times[2] = {{0, UTIME_NOW}, {1000000000, 0}};
             ::utimensat(AT_FDCWD, src.c_str(), times, 0);
         },
         Original, Original, cantMove(dos("SRC.BIN")), NoFailure},
        {"renamed away", Moment::BeforeTheRemoval,
         [&] { std::rename(src.c_str(), tree.path("KEPT.BIN").c_str()); }, "", Original,
         cantMove(dos("SRC.BIN")), NoFailure, "KEPT.BIN"},
        {"appended to", Moment::DuringTheCopy, [&] { write(src, "appended", std::ios::app); },
         Original + "appended", "", readError(dos("SRC.BIN")), readError(dos("SRC.BIN"))},
        {"cut short", Moment::DuringTheCopy, [&] { ::truncate(src.c_str(), 10000); },
         Original.substr(0, 10000), "", readError(dos("SRC.BIN")), readError(dos("SRC.BIN"))},
    };
    const struct {
        const char* name;
        void (*run)(std::string_view, std::string_view);
        bool moves;
    } routines[] = {{"MoveFile", MoveFile, true}, {"CopyOrRenameFile", CopyOrRenameFile, false}};

    for (const auto& routine : routines) {
        for (const auto& row : rows) {
            if (!routine.moves && row.moment == Moment::BeforeTheRemoval)
                continue; // a copy removes nothing
            SCOPED_TRACE(std::string(routine.name) + ": " + row.name);
            for (const auto& name : tree.names())
                tree.remove(name);
            for (const auto& name : otherDrive.names())
                otherDrive.remove(name);
            tree.addFile("SRC.BIN", Original);
            meddling.moment = row.moment;
            meddling.change = row.change;

            const std::string message = failureOf([&] { routine.run(dos("SRC.BIN"), "D:\\"); });

            EXPECT_EQ(message, routine.moves ? row.moveMessage : row.copyMessage);
            if (row.sourceAfter.empty()) {
                EXPECT_FALSE(tree.exists("SRC.BIN"));
            } else {
                EXPECT_TRUE(tree.read("SRC.BIN") == row.sourceAfter);
            }
            if (!row.keptElsewhere.empty()) {
                EXPECT_TRUE(tree.read(row.keptElsewhere) == Original);
            }
            if (row.landed.empty()) {
                EXPECT_EQ(otherDrive.names(), std::vector<std::string>{});
            } else {
                EXPECT_TRUE(otherDrive.read("SRC.BIN") == row.landed);
            }
            EXPECT_TRUE(services.open.empty());
        }
    }
}

// Left alone, the move still frees the source, also when another of its names stays (a hard
// link): the name the user gave goes, the file lives on under its other name.
TEST_F(ChangedSource, UnchangedSourceIsRemovedAfterTheCopy) {
    tree.addFile("SRC.BIN", Original);
    tree.addHardLink("TWIN.BIN", "SRC.BIN");
    tree.addFile("REAL.BIN", Original);
    tree.addLink("LINK.BIN", "REAL.BIN");

    EXPECT_EQ(failureOf([&] { MoveFile(dos("SRC.BIN"), "D:\\ONE.BIN"); }), NoFailure);
    EXPECT_EQ(failureOf([&] { MoveFile(dos("LINK.BIN"), "D:\\TWO.BIN"); }), NoFailure);

    EXPECT_EQ(tree.names(), (std::vector<std::string>{"REAL.BIN", "TWIN.BIN"}));
    EXPECT_TRUE(otherDrive.read("ONE.BIN") == Original);
    EXPECT_TRUE(otherDrive.read("TWO.BIN") == Original);
}

} // namespace
