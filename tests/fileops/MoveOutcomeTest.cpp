#include "fileops/FileTransfer.h"
#include "fileops/TransferFixture.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

enum class Outcome {
    Renamed,     // one file, under the new name, its time stamp kept
    Copied,      // a byte copy; the move deletes the source, the copy keeps it
    CreateError, // nothing changed
    CantMove,    // nothing changed
};

enum class Source { Writable, ReadOnly };

const struct {
    const char* name;
    void (*run)(std::string_view, std::string_view);
    bool keepsSourceAfterCopy;
} routines[] = {
    {"MoveFile", MoveFile, false},
    {"CopyOrRenameFile", CopyOrRenameFile, true},
};

constexpr time_t OldTime = 946684800; // 2000-01-01

time_t modified(const std::string& hostPath) {
    struct stat status {};
    return ::stat(hostPath.c_str(), &status) == 0 ? status.st_mtime : 0;
}

using MoveOutcome = TransferFixture;

// What becomes of source and destination, for each kind of destination, a writable and a
// read-only source, and both routines.
TEST_F(MoveOutcome, FollowsTheDestination) {
    struct Row {
        const char* name;
        std::string toFile;
        const TemporaryTree* drive; // where the source's bytes end up
        std::string landsAt;        // host name there
        std::string before;         // what was there before ("" for nothing)
        std::string named;          // what the create error names
        Outcome writable;
        Outcome readOnly;
    };
    const auto rowsFor = [&](int run) {
        const std::string n = std::to_string(run);
        return std::vector<Row>{
            {"new name on the same drive", dos("SUB\\NEW" + n + ".TXT"), &tree,
             "SUB/NEW" + n + ".TXT", "", "", Outcome::Renamed, Outcome::Renamed},
            {"existing directory", "sub", &tree, "SUB/SRC.TXT", "", "", Outcome::Copied,
             Outcome::CantMove},
            {"existing file", "OLD.TXT", &tree, "OLD.TXT", "old", "", Outcome::Copied,
             Outcome::CantMove},
            {"existing read-only file", "RO.TXT", &tree, "RO.TXT", "read-only", expanded("RO.TXT"),
             Outcome::CreateError, Outcome::CantMove},
            {"new name on another drive", "d:\\new" + n + ".txt", &otherDrive, "NEW" + n + ".TXT",
             "", "", Outcome::Copied, Outcome::CantMove},
            {"missing directory", "NODIR\\NEW.TXT", &tree, "NODIR/NEW.TXT", "",
             expanded("NODIR\\NEW.TXT"), Outcome::CreateError, Outcome::CantMove},
        };
    };

    int run = 0;
    for (const auto& routine : routines) {
        for (const Source source : {Source::Writable, Source::ReadOnly}) {
            for (const Row& row : rowsFor(run++)) {
                SCOPED_TRACE(std::string(routine.name) + ", " +
                             (source == Source::ReadOnly ? "read-only" : "writable") +
                             " source: " + row.name);
                if (tree.exists("SUB"))
                    tree.remove("SUB");
                tree.addFolder("SUB");
                tree.addFile("OLD.TXT", "old");
                if (!tree.exists("RO.TXT")) {
                    tree.addFile("RO.TXT", "read-only");
                    tree.setReadOnly("RO.TXT");
                }
                tree.addFile("SRC.TXT", "source bytes");
                const timeval times[2] = {{OldTime, 0}, {OldTime, 0}};
                ASSERT_EQ(::utimes(tree.path("SRC.TXT").c_str(), times), 0);
                if (source == Source::ReadOnly)
                    tree.setReadOnly("SRC.TXT");

                const Outcome outcome = source == Source::ReadOnly ? row.readOnly : row.writable;
                const std::string message =
                    failureOf([&] { routine.run(dos("SRC.TXT"), row.toFile); });

                switch (outcome) {
                case Outcome::Renamed:
                    EXPECT_EQ(message, NoFailure);
                    EXPECT_FALSE(tree.exists("SRC.TXT"));
                    EXPECT_EQ(row.drive->read(row.landsAt), "source bytes");
                    EXPECT_EQ(modified(row.drive->path(row.landsAt)), OldTime);
                    break;
                case Outcome::Copied:
                    EXPECT_EQ(message, NoFailure);
                    EXPECT_EQ(row.drive->read(row.landsAt), "source bytes");
                    EXPECT_NE(modified(row.drive->path(row.landsAt)), OldTime);
                    EXPECT_EQ(tree.exists("SRC.TXT"), routine.keepsSourceAfterCopy);
                    break;
                case Outcome::CreateError:
                case Outcome::CantMove:
                    EXPECT_EQ(message, outcome == Outcome::CantMove ? cantMove(dos("SRC.TXT"))
                                                                    : createError(row.named));
                    EXPECT_EQ(tree.read("SRC.TXT"), "source bytes");
                    if (row.before.empty())
                        EXPECT_FALSE(row.drive->exists(row.landsAt));
                    else
                        EXPECT_EQ(row.drive->read(row.landsAt), row.before);
                    break;
                }
                if (tree.exists("SRC.TXT"))
                    tree.remove("SRC.TXT");
                EXPECT_TRUE(services.open.empty());
            }
        }
    }
}

TEST_F(MoveOutcome, RenameReachesAnotherDirectoryUnderTheCutName) {
    tree.addFile("SRC.TXT", "source bytes");
    tree.addFolder("SUB");
    EXPECT_EQ(failureOf([&] { CopyOrRenameFile(dos("SRC.TXT"), "sub\\VeryLongName.text"); }),
              NoFailure);
    EXPECT_EQ(tree.names(), std::vector<std::string>{"SUB"});
    EXPECT_EQ(tree.names("SUB"), std::vector<std::string>{"VERYLONG.TEX"});
    EXPECT_EQ(services.reads, 0);
}

} // namespace

namespace {

// Everything the desktop's trash holds, as a file manager lists it (names in files/).
std::vector<std::string> inTheTrash() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::vector<std::string> names;
    std::error_code error;
    if (data == nullptr)
        return names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(data) + "/Trash/files", error))
        names.push_back(entry.path().filename().string());
    return names;
}

// A move that had to copy frees its source's room: the source is removed for good once the
// copy is complete, never put into the trash, where a second copy of a file that was never
// deleted would wait. The del button's delete still goes there.
TEST_F(MoveOutcome, AMoveThatCopiesRemovesItsSourceForGood) {
    const struct {
        const char* name;
        std::string to;
        TemporaryTree& lands;
        std::string landsAs;
    } rows[] = {
        {"across drives", "D:\\MOVED.TXT", otherDrive, "MOVED.TXT"},
        {"over an existing file", "OLD.TXT", tree, "OLD.TXT"},
        {"into a folder of another drive", "D:\\SUB", otherDrive, "SUB/SRC.TXT"},
    };
    // Other tests of this program may have filled the test's own trash already.
    const std::vector<std::string> before = inTheTrash();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tree.addFile("SRC.TXT", "moved bytes");
        tree.addFile("OLD.TXT", "old");
        otherDrive.addFolder("SUB");

        MoveFile(dos("SRC.TXT"), row.to);

        EXPECT_FALSE(tree.exists("SRC.TXT"));
        EXPECT_EQ(row.lands.read(row.landsAs), "moved bytes");
        EXPECT_EQ(inTheTrash(), before);
        for (TemporaryTree* files : {&tree, &otherDrive})
            for (const auto& name : files->names())
                files->remove(name);
    }
    tree.addFile("GONE.TXT", "deleted");
    EXPECT_TRUE(DeleteFile(dos("GONE.TXT")));
    EXPECT_EQ(inTheTrash().size(), before.size() + 1);
}

} // namespace
