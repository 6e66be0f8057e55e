#include "fileops/FailingAllocation.h"
#include "fileops/FileTransfer.h"
#include "fileops/TransferFixture.h"
#include "support/PlayedMedium.h"

#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

using Routine = std::function<void(std::string_view, std::string_view)>;

const struct {
    const char* name;
    Routine run;
} routines[] = {
    {"CopyFile", CopyFile},
    {"MoveFile", MoveFile},
    {"CopyOrRenameFile", CopyOrRenameFile},
};

// Folders below the tree's root (host names, "/" between them, ending in "/") that make the
// DOS path of root, folders and tail exactly `length` bytes long.
std::string foldersFor(const TransferFixture& fixture, std::size_t length, std::size_t tail) {
    std::size_t left = length - fixture.dos().size() - 1 - tail;
    std::string folders;
    int number = 0;
    const auto add = [&](std::size_t size) {
        std::string name = "P" + std::to_string(number++);
        name.resize(size, 'X');
        folders += name + "/";
    };
    while (left > 18) {
        add(8);
        left -= 9;
    }
    if (left >= 10) {
        const std::size_t first = (left - 2) / 2;
        add(first);
        add(left - 2 - first);
    } else if (left >= 2) {
        add(left - 1);
    }
    return folders;
}

std::string dosOf(std::string host) {
    std::replace(host.begin(), host.end(), '/', '\\');
    return host;
}

using TransferFailure = TransferFixture;

// Each failure names the file the user must look at, and leaves every file as it was.
TEST_F(TransferFailure, NamesTheFileAndChangesNothing) {
    tree.addFile("SRC.TXT", "source bytes");
    tree.addFolder("SUB");
    tree.addFifo("PIPE");
    tree.addFile("RO.TXT", "read-only content");
    tree.setReadOnly("RO.TXT");

    // A destination whose first 79 bytes name an existing file: acting on the cut path would
    // empty it.
    const std::string victim = foldersFor(*this, 79, 10) + "VICTIM.TXT";
    tree.addFile(victim, "precious");
    // A directory 75 bytes long: with "\SRC.TXT" added it no longer fits, and its first 79
    // bytes name the file SRC in it.
    const std::string deep = foldersFor(*this, 76, 0);
    const std::string deepDirectory = deep.substr(0, deep.size() - 1);
    tree.addFile(deep + "SRC", "precious too");
    // A folder whose double-byte name stands where the 79th byte falls.
    const std::string wide = foldersFor(*this, 80, 6) + "データ";
    tree.addFolder(wide);
    const std::string wideDos = dosOf(wide.substr(0, wide.size() - 9)) + cp932(u"データ");
    // The source again, by a path of 80 bytes.
    const std::string far = foldersFor(*this, 80, 7) + "SRC.TXT";
    tree.addFile(far, "source bytes");

    const struct {
        const char* name;
        std::string fromFile;
        std::string toFile;
        std::string message;
        std::string untouched; // keeps its bytes
        std::string bytes;
        std::string absent; // does not come to exist
    } rows[] = {
        {"missing source", dos("NONE.TXT"), "OUT.TXT", openError(dos("NONE.TXT")), "", "",
         "OUT.TXT"},
        {"empty source: two spaces", "", "OUT.TXT", cp932(u"ファイル  は開けません"), "", "",
         "OUT.TXT"},
        {"source is a directory", dos("SUB"), "D:\\OUT.TXT", openError(dos("SUB")), "", "",
         "OUT.TXT"},
        {"source is a FIFO", dos("PIPE"), "D:\\OUT.TXT", openError(dos("PIPE")), "", "", "OUT.TXT"},
        {"source path over 79 bytes", dos(dosOf(far)), "OUT.TXT", openError(dos(dosOf(far))), far,
         "source bytes", "OUT.TXT"},
        {"destination in a missing directory", dos("SRC.TXT"), "nodir\\out.txt",
         createError(expanded("NODIR\\OUT.TXT")), "", "", "NODIR"},
        {"destination read-only", dos("SRC.TXT"), "ro.txt", createError(expanded("RO.TXT")),
         "RO.TXT", "read-only content", ""},
        {"destination is a FIFO", dos("SRC.TXT"), "pipe", createError(expanded("PIPE")), "", "",
         ""},
        {"destination over 79 bytes", dos("SRC.TXT"), dos(dosOf(victim)) + "\\OUT.TXT",
         createError(expanded(dosOf(victim))), victim, "precious", ""},
        {"directory rule over 79 bytes", dos("SRC.TXT"), dos(dosOf(deepDirectory)),
         createError(expanded(dosOf(deep)) + "SRC"), deep + "SRC", "precious too",
         deep + "SRC.TXT"},
        {"cut before half a character", dos("SRC.TXT"), dos(wideDos) + "\\OUT.TXT",
         createError(expanded(wideDos).substr(0, 78)), "", "", wide + "/OUT.TXT"},
    };
    ASSERT_EQ(expanded(dosOf(victim)).size(), 79u);
    ASSERT_EQ(expanded(wideDos).size(), 80u);
    ASSERT_EQ(dos(dosOf(deepDirectory)).size(), 75u);
    ASSERT_EQ(dos(dosOf(far)).size(), 80u);

    for (const auto& routine : routines) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(routine.name) + ": " + row.name);
            EXPECT_EQ(failureOf([&] { routine.run(row.fromFile, row.toFile); }), row.message);
            EXPECT_EQ(tree.read("SRC.TXT"), "source bytes");
            if (!row.untouched.empty()) {
                EXPECT_EQ(tree.read(row.untouched), row.bytes);
            }
            if (!row.absent.empty()) {
                EXPECT_FALSE(tree.exists(row.absent));
                EXPECT_FALSE(otherDrive.exists(row.absent));
            }
            EXPECT_TRUE(tree.exists("SUB"));
            EXPECT_TRUE(tree.exists("PIPE"));
            EXPECT_TRUE(services.open.empty());
        }
    }
    EXPECT_EQ(tree.names(deepDirectory), std::vector<std::string>{"SRC"});
}

// A From text as long as a field holds gives a message of at most 255 bytes, never ending in
// half a character.
TEST_F(TransferFailure, LongMessageIsCutTo255Bytes) {
    const std::string prefix = cp932(u"ファイル ");
    const auto from = [](std::string middle) {
        std::string text = "C:\\" + middle;
        text.resize(255, 'B');
        return text;
    };
    const std::string wide = cp932(u"データ");
    const struct {
        const char* name;
        std::string fromFile;
        std::string message;
    } rows[] = {
        {"single-byte", from(std::string(252, 'A')),
         prefix + from(std::string(252, 'A')).substr(0, 246)},
        {"double-byte at the cut", from(std::string(242, 'A') + wide),
         prefix + from(std::string(242, 'A') + wide).substr(0, 245)},
    };
    for (const auto& routine : routines) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(routine.name) + ": " + row.name);
            ASSERT_EQ(row.fromFile.size(), 255u);
            EXPECT_EQ(failureOf([&] { routine.run(row.fromFile, "OUT.TXT"); }), row.message);
            EXPECT_FALSE(tree.exists("OUT.TXT"));
        }
    }
}

TEST_F(TransferFailure, NoBufferIsOutOfMemoryBeforeAnythingIsOpened) {
    tree.addFile("SRC.TXT", "source bytes");
    tree.addFile("OLD.TXT", "old");
    for (const auto& routine : routines) {
        SCOPED_TRACE(routine.name);
        failNothrowArrayAllocations = true;
        const std::string message = failureOf([&] { routine.run(dos("SRC.TXT"), "OLD.TXT"); });
        failNothrowArrayAllocations = false;
        EXPECT_EQ(message, outOfMemory());
        EXPECT_EQ(tree.read("SRC.TXT"), "source bytes");
        EXPECT_EQ(tree.read("OLD.TXT"), "old");
        EXPECT_TRUE(services.closes.empty());
    }
}

// A read that fails, a write that falls short or a close that fails ends the copy with a
// message; what was written never takes the destination's place (a new name stays free, an
// existing file keeps its content), the source stays, and the handles are closed, the
// destination first.
TEST_F(TransferFailure, BrokenTransferLeavesNoPartialDestination) {
    const std::string bytes(3 * 8192 + 5, 'b');
    tree.addFile("SRC.BIN", bytes);
    const struct {
        const char* name;
        std::function<void(ReadsWritesAndClosesRecorder&)> breakIt;
        bool namesSource;
        bool failsAtClose;
    } rows[] = {
        {"failed read", [](ReadsWritesAndClosesRecorder& s) { s.failRead = 2; }, true, false},
        {"short write", [](ReadsWritesAndClosesRecorder& s) { s.shortWrite = 2; }, false, false},
        {"failed close", [](ReadsWritesAndClosesRecorder& s) { s.failDestinationClose = true; },
         false, true},
    };
    const struct {
        const char* name;
        std::string toFile;
        std::string written;           // where the host has it, under otherDrive
        std::vector<std::string> left; // the names under otherDrive afterwards
    } destinations[] = {{"new name", "D:\\OUT.BIN", "OUT.BIN", {"OLD.BIN"}},
                        {"existing file", "D:\\OLD.BIN", "OLD.BIN", {"OLD.BIN"}}};
    for (const auto& routine : routines) {
        for (const auto& row : rows) {
            for (const auto& destination : destinations) {
                SCOPED_TRACE(std::string(routine.name) + ": " + row.name + ", " + destination.name);
                otherDrive.addFile("OLD.BIN", "old");
                services.reads = services.writes = 0;
                services.closes.clear();
                row.breakIt(services);

                const std::string message =
                    failureOf([&] { routine.run(dos("SRC.BIN"), destination.toFile); });
                services.failRead.reset();
                services.shortWrite.reset();
                services.failDestinationClose = false;

                EXPECT_EQ(message, row.namesSource ? readError(dos("SRC.BIN"))
                                                   : writeError(destination.toFile));
                EXPECT_EQ(otherDrive.names(), destination.left);
                EXPECT_EQ(otherDrive.read("OLD.BIN"), "old");
                EXPECT_TRUE(tree.read("SRC.BIN") == bytes);
                EXPECT_EQ(
                    services.closes,
                    (std::vector<std::string>{
                        row.failsAtClose ? "destination" : "destination discarded", "source"}));
                EXPECT_TRUE(services.open.empty());
            }
        }
    }
}

// A medium that goes away while the source is read (its FUSE driver ended, its share's server
// gone): whether its reads fail, whatever the errno, or the file seems to end early, the copy
// fails with the read error naming the source, and nothing of it takes the destination's place.
TEST_F(TransferFailure, AMediumGoneMidCopyNamesTheSourceAndLeavesNoPart) {
    const std::string bytes(5 * 8192 + 77, 'g');
    tree.addFile("SRC.BIN", bytes);
    const struct {
        const char* name;
        long long goneAfter;
        int error; // 0: the file seems to end there
    } faults[] = {
        {"I/O error inside the second chunk", 10000, EIO},
        {"FUSE driver ended", 8192, ENOTCONN},
        {"FUSE connection aborted", 20000, ECONNABORTED},
        {"device removed", 16384, ENODEV},
        {"share's connection reset", 30000, ECONNRESET},
        {"ends early after whole chunks", 16384, 0},
        {"ends early inside a chunk", 20000, 0},
        {"ends before its first byte", 0, 0},
    };
    const struct {
        const char* name;
        std::string toFile;
    } destinations[] = {{"new name", "D:\\OUT.BIN"}, {"existing file", "D:\\OLD.BIN"}};
    for (const auto& routine : routines) {
        for (const auto& fault : faults) {
            for (const auto& destination : destinations) {
                SCOPED_TRACE(std::string(routine.name) + ": " + fault.name + ", " +
                             destination.name);
                otherDrive.addFile("OLD.BIN", "old");
                std::string message;
                {
                    PlayedMedium medium(
                        {.goneAfterBytes = fault.goneAfter, .goneReadError = fault.error});
                    message = failureOf([&] { routine.run(dos("SRC.BIN"), destination.toFile); });
                }
                EXPECT_EQ(message, readError(dos("SRC.BIN")));
                EXPECT_EQ(otherDrive.names(), std::vector<std::string>{"OLD.BIN"});
                EXPECT_EQ(otherDrive.read("OLD.BIN"), "old");
                EXPECT_TRUE(tree.read("SRC.BIN") == bytes);
                EXPECT_TRUE(services.open.empty());
            }
        }
    }
}

// A real full disk: a child process whose file-size limit is below the source's size.
TEST_F(TransferFailure, FullDiskLeavesTheSourceAndNoPartialDestination) {
    const std::string bytes(100000, 'f');
    tree.addFile("SRC.BIN", bytes);
    for (const auto& routine : routines) {
        SCOPED_TRACE(routine.name);
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{20000, 20000};
            setrlimit(RLIMIT_FSIZE, &limit);
            const std::string message =
                failureOf([&] { routine.run(dos("SRC.BIN"), "D:\\FULL.BIN"); });
            static_cast<void>(::write(pipe[1], message.data(), message.size()));
            _exit(0);
        }
        ::close(pipe[1]);
        std::string message;
        char chunk[256];
        for (ssize_t got; (got = ::read(pipe[0], chunk, sizeof chunk)) > 0;)
            message.append(chunk, static_cast<std::size_t>(got));
        ::close(pipe[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));

        EXPECT_EQ(message, writeError("D:\\FULL.BIN"));
        EXPECT_TRUE(tree.read("SRC.BIN") == bytes);
        EXPECT_TRUE(otherDrive.names().empty()); // nor a file of its bytes beside it
    }
}

// Copying a file onto itself, by any name that leads to it, cannot empty it: the source is
// held with writing denied while the destination is created.
TEST_F(TransferFailure, CopyOntoItselfByAnySpellingKeepsTheFile) {
    tree.addFile("SELF.TXT", "self content");
    tree.addHardLink("LINK.TXT", "SELF.TXT");
    tree.addLink("SYM.TXT", "SELF.TXT");
    tree.addFile("LongSelfName.txt", "long content");
    const auto listing = host.listDirectory(dos(), "*.*");
    ASSERT_TRUE(listing);
    std::string alias;
    for (const auto& entry : *listing)
        if (entry.name.find('~') != std::string::npos)
            alias = entry.name;
    ASSERT_FALSE(alias.empty());

    const struct {
        const char* name;
        std::string fromFile;
        std::string toFile;
        std::string named; // what the create error names
    } rows[] = {
        {"same path", dos("SELF.TXT"), dos("SELF.TXT"), expanded("SELF.TXT")},
        {"its directory", dos("SELF.TXT"), dos(), expanded() + "\\SELF.TXT"},
        {"lower case", dos("SELF.TXT"), platform::CodePage932::toLower(dos("SELF.TXT")),
         expanded("SELF.TXT")},
        {"bare name", dos("SELF.TXT"), "self.txt", expanded("SELF.TXT")},
        {"through ..", dos("SELF.TXT"), "..\\" + tree.root().substr(5) + "\\SELF.TXT",
         expanded("SELF.TXT")},
        {"hard link", dos("SELF.TXT"), dos("LINK.TXT"), expanded("LINK.TXT")},
        {"symbolic link", dos("SELF.TXT"), dos("SYM.TXT"), expanded("SYM.TXT")},
        {"alias of a long name", dos("LongSelfName.txt"), dos(alias), expanded(alias)},
    };
    for (const auto& routine : routines) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(routine.name) + ": " + row.name);
            EXPECT_EQ(failureOf([&] { routine.run(row.fromFile, row.toFile); }),
                      createError(row.named));
            EXPECT_EQ(tree.read("SELF.TXT"), "self content");
            EXPECT_EQ(tree.read("LongSelfName.txt"), "long content");
            EXPECT_EQ(tree.names(), (std::vector<std::string>{"LINK.TXT", "LongSelfName.txt",
                                                              "SELF.TXT", "SYM.TXT"}));
        }
    }
}

} // namespace
