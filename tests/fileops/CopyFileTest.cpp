#include "fileops/FileTransfer.h"
#include "fileops/TransferFixture.h"
#include "support/RandomBytes.h"

namespace {

using CopyLoop = TransferFixture;

// The loop asks for ChunkSize bytes until a read brings fewer; every byte arrives.
TEST_F(CopyLoop, ReadsInChunksUntilAShortReadAndCopiesEveryByte) {
    const struct {
        const char* name;
        std::size_t size;
        int reads;
        int writes;
    } rows[] = {
        {"empty source", 0, 1, 0},
        {"exactly one chunk", 8192, 2, 1},
        {"one chunk and a byte", 8193, 2, 2},
        {"large random file", 3 * 8192 * 128 + 77, 385, 385},
    };
    unsigned seed = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string bytes = randomBytes(row.size, seed++);
        tree.addFile("SRC.BIN", bytes);
        services.reads = services.writes = 0;
        services.closes.clear();

        EXPECT_EQ(failureOf([&] { CopyFile(dos("SRC.BIN"), dos("DEST.BIN")); }), NoFailure);

        EXPECT_EQ(services.reads, row.reads);
        EXPECT_EQ(services.writes, row.writes);
        EXPECT_TRUE(tree.read("DEST.BIN") == bytes);
        EXPECT_EQ(services.closes, (std::vector<std::string>{"destination", "source"}));
        EXPECT_TRUE(services.open.empty());
    }
}

using CopyDestination = TransferFixture;

// Where the copy lands: a new name (spelt as expanded), the source's name inside a directory,
// an existing file replaced; relative names are taken against the current directory.
TEST_F(CopyDestination, LandsWhereTheExpandedDestinationSays) {
    tree.addFile("SRC.TXT", "source bytes");
    const struct {
        const char* name;
        std::string toFile;
        std::string landsAt; // host name in the tree
    } rows[] = {
        {"absolute new name", dos("NEW1.TXT"), "NEW1.TXT"},
        {"bare name in lower case", "new2.txt", "NEW2.TXT"},
        {"relative through ..", "..\\" + tree.root().substr(5) + "\\SUB\\new3.txt", "SUB/NEW3.TXT"},
        {"long name cut to 8 and 3", "LongDestination.text", "LONGDEST.TEX"},
        {"existing directory", "SUB", "SUB/SRC.TXT"},
        {"existing directory, absolute", dos("SUB2"), "SUB2/SRC.TXT"},
        {"existing directory typed with a \\ at its end", "SUB2\\", "SUB2/SRC.TXT"},
        {"existing file replaced", "OLD.TXT", "OLD.TXT"},
    };
    tree.addFolder("SUB");
    tree.addFolder("SUB2");
    tree.addFile("OLD.TXT", "an older and longer content");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failureOf([&] { CopyFile(dos("SRC.TXT"), row.toFile); }), NoFailure);
        EXPECT_EQ(tree.read(row.landsAt), "source bytes");
        EXPECT_EQ(tree.read("SRC.TXT"), "source bytes");
    }
}

// The directory rule adds the source's name unchanged, not upper-cased or cut.
TEST_F(CopyDestination, KeepsTheSourceNameAsGivenInsideADirectory) {
    tree.addFile("lower.txt", "x");
    tree.addFolder("SUB");
    EXPECT_EQ(failureOf([&] { CopyFile(dos("lower.txt"), "SUB"); }), NoFailure);
    EXPECT_EQ(tree.names("SUB"), std::vector<std::string>{"lower.txt"});
}

using FileAttributesQuery = TransferFixture;

// True only when every bit asked for is set; a path that cannot be queried has none.
TEST_F(FileAttributesQuery, NeedsEveryBitOfTheMask) {
    tree.addFolder("SUB");
    tree.addFile("RO.TXT", "r");
    tree.setReadOnly("RO.TXT");
    tree.addFile("RW.TXT", "w");
    const struct {
        const char* name;
        std::string path;
        std::uint16_t mask;
        bool expected;
    } rows[] = {
        {"directory asked for directory", dos("SUB"), 0x10, true},
        {"file asked for directory", dos("RW.TXT"), 0x10, false},
        {"read-only file asked for read-only", "ro.txt", 0x01, true},
        {"writable file asked for read-only", "RW.TXT", 0x01, false},
        {"read-only file asked for read-only directory", dos("RO.TXT"), 0x11, false},
        {"existing file, empty mask", dos("RW.TXT"), 0x00, true},
        {"missing file, empty mask", dos("NONE.TXT"), 0x00, false},
        {"missing drive", "q:\\X.TXT", 0x00, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FileHasAttributes(row.path, row.mask), row.expected);
    }
}

} // namespace
