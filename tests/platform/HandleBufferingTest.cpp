#include "DosFixture.h"
#include "support/RandomBytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

using platform::DosFileSystem;
using platform::FileHandle;
using platform::ShareMode;

namespace {

constexpr std::size_t Size = DosFileSystem::BufferSize;

// What a run of reads delivered: the bytes, the count of the last call (0 at the end), an error
// code when a call failed, and whether a call fell short before the last one.
struct Delivered {
    std::string bytes;
    int code = 0;
    bool shortBeforeTheEnd = false;
};

class HandleBuffering : public DosFixture {
protected:
    // Reads until a call gives 0 or fails, the counts asked for taken in turn from sizes.
    Delivered readAll(FileHandle handle, const std::vector<std::int32_t>& sizes) {
        Delivered delivered;
        bool fellShort = false;
        for (std::size_t call = 0;; ++call) {
            const std::int32_t asked = sizes[call % sizes.size()];
            std::string piece(static_cast<std::size_t>(asked), '\0');
            auto got = dos._hread(handle, piece.data(), asked);
            if (!got) {
                delivered.code = platform::codeOf(got.error());
                return delivered;
            }
            if (*got == 0)
                return delivered;
            if (fellShort)
                delivered.shortBeforeTheEnd = true;
            fellShort = *got < asked;
            delivered.bytes.append(piece.data(), static_cast<std::size_t>(*got));
        }
    }

    std::string readPiece(FileHandle handle, std::int32_t count) {
        std::string piece(static_cast<std::size_t>(count), '\0');
        auto got = dos._hread(handle, piece.data(), count);
        if (!got)
            return "error " + std::to_string(platform::codeOf(got.error()));
        piece.resize(static_cast<std::size_t>(*got));
        return piece;
    }

    void append(std::string_view name, std::string_view bytes) {
        std::ofstream(tree.path(name), std::ios::binary | std::ios::app) << bytes;
    }
};

struct ChunkCase {
    const char* name;
    std::vector<std::int32_t> sizes; // the counts asked for, in turn
};

TEST_F(HandleBuffering, ReadsGiveEveryByteInOrderWhateverTheCounts) {
    const std::string content = randomBytes(3 * Size + 1234);
    tree.addFile("data.bin", content);
    const auto whole = static_cast<std::int32_t>(content.size());
    const std::vector<ChunkCase> cases = {
        {"the copy's chunks", {8192}},
        {"odd counts", {4099, 1, 65537, 3}},
        {"one byte below the buffer", {static_cast<std::int32_t>(Size) - 1}},
        {"the buffer's size", {static_cast<std::int32_t>(Size)}},
        {"small then large", {100, static_cast<std::int32_t>(Size) + 5}},
        {"the whole file at once, as the editors read", {whole}},
        {"more than the file holds", {whole + 4096}},
    };
    for (const auto& row : cases) {
        auto handle = dos.openForReading("D:\\DATA.BIN", ShareMode::DenyWrite);
        ASSERT_TRUE(handle) << row.name;
        const Delivered delivered = readAll(*handle, row.sizes);
        EXPECT_EQ(delivered.code, 0) << row.name;
        EXPECT_TRUE(delivered.bytes == content) << row.name;
        EXPECT_FALSE(delivered.shortBeforeTheEnd) << row.name;
        EXPECT_EQ(*dos.length(*handle), whole) << row.name;
        EXPECT_EQ(codeOf(dos._lclose(*handle)), 0) << row.name;
    }
    // One call of the file's length gives the whole file.
    auto handle = dos.openForReading("D:\\DATA.BIN", ShareMode::DenyNone);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(readPiece(*handle, whole) == content);
    EXPECT_EQ(readPiece(*handle, 1), "");
    (void)dos._lclose(*handle);
}

struct ChangeCase {
    const char* name;
    std::size_t firstSize;        // the file as opened
    std::function<void()> change; // done to the host file after one chunk
    std::size_t atLeast, atMost;  // how much of the original content comes out
    std::string then;             // the bytes added by the change, after it
};

TEST_F(HandleBuffering, AFileThatGrowsOrShrinksWhileOpenGivesOnlyItsOwnBytes) {
    const std::string original = randomBytes(3 * Size);
    const std::string added = randomBytes(300000, 7);
    auto cut = [this](std::size_t length) {
        return [this, length] {
            ASSERT_EQ(::truncate(tree.path("data.bin").c_str(), static_cast<off_t>(length)), 0);
        };
    };
    auto grow = [&] { append("data.bin", added); };
    const std::vector<ChangeCase> cases = {
        {"grows beyond what is buffered", Size + 100, grow, Size + 100, Size + 100, added},
        {"grows after the end was read", 5000, grow, 5000, 5000, added},
        {"cut past what is buffered", 3 * Size, cut(Size + 777), Size + 777, Size + 777, ""},
        // What was read before the cut may still come, nothing beyond it and nothing else.
        {"cut inside what is buffered", 3 * Size, cut(5000), 5000, Size, ""},
        {"cut to nothing", 3 * Size, cut(0), 8192, Size, ""},
    };
    for (const auto& row : cases) {
        tree.addFile("data.bin", std::string_view(original).substr(0, row.firstSize));
        auto handle = dos.openForReading("D:\\DATA.BIN", ShareMode::DenyNone);
        ASSERT_TRUE(handle) << row.name;
        std::string got = readPiece(*handle, 8192);
        if (row.firstSize <= 8192) {
            EXPECT_EQ(readPiece(*handle, 8192), "") << row.name;
        }
        row.change();
        const Delivered rest = readAll(*handle, {8192});
        EXPECT_EQ(rest.code, 0) << row.name;
        got += rest.bytes;
        ASSERT_GE(got.size(), row.atLeast + row.then.size()) << row.name;
        ASSERT_LE(got.size(), row.atMost + row.then.size()) << row.name;
        const std::size_t old = got.size() - row.then.size();
        EXPECT_TRUE(got.substr(0, old) == original.substr(0, old)) << row.name;
        EXPECT_TRUE(got.substr(old) == row.then) << row.name;
        EXPECT_EQ(readPiece(*handle, 8192), "") << row.name;
        (void)dos._lclose(*handle);
    }
}

TEST_F(HandleBuffering, TwoHandlesOnOneFileReadIndependently) {
    const std::string content = randomBytes(2 * Size + 999);
    tree.addFile("data.bin", content);
    auto first = dos.openForReading("D:\\DATA.BIN", ShareMode::DenyWrite);
    auto second = dos.openForReading("d:\\data.bin", ShareMode::DenyNone);
    ASSERT_TRUE(first && second);
    std::string a = readPiece(*first, 8192);
    std::string b = readPiece(*second, 3);
    a += readPiece(*first, static_cast<std::int32_t>(Size));
    b += readPiece(*second, 70000);
    EXPECT_TRUE(a == content.substr(0, a.size()));
    EXPECT_TRUE(b == content.substr(0, b.size()));
    // Closing one leaves the other where it was.
    EXPECT_EQ(codeOf(dos._lclose(*first)), 0);
    b += readAll(*second, {8192}).bytes;
    EXPECT_TRUE(b == content);
    EXPECT_EQ(codeOf(dos._lclose(*second)), 0);
}

struct FailureCase {
    const char* name;
    std::size_t readBefore; // taken in chunks of 8192 (and what is left) before the swap
    std::int32_t count;     // then asked for: more than the buffer still holds
};

// The descriptor behind the handle is swapped for a directory's once the buffer holds bytes,
// so that the host's next read fails as a failing disk would.
TEST_F(HandleBuffering, AReadFailureAfterBufferedBytesIsReportedNotTakenForTheEnd) {
    const std::string content = randomBytes(3 * Size);
    tree.addFile("data.bin", content);
    tree.addFolder("dir");
    const std::vector<FailureCase> cases = {
        {"the chunk after the buffered bytes", Size, 8192},
        {"a chunk the buffered bytes half fill", Size - 4096, 8192},
        {"a large request the buffered bytes begin", 8192, static_cast<std::int32_t>(2 * Size)},
    };
    for (const auto& row : cases) {
        auto handle = dos.openForReading("D:\\DATA.BIN", ShareMode::DenyWrite);
        ASSERT_TRUE(handle) << row.name;
        std::string got = readPiece(*handle, 8192);
        const int directory = ::open(tree.path("dir").c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(directory, 0);
        ASSERT_EQ(::dup2(directory, *handle), *handle);
        ::close(directory);
        // What the buffer holds still comes, whole and right.
        while (got.size() < row.readBefore)
            got += readPiece(*handle, static_cast<std::int32_t>(std::min<std::size_t>(
                                          8192, row.readBefore - got.size())));
        EXPECT_TRUE(got == content.substr(0, row.readBefore)) << row.name;
        EXPECT_EQ(readPiece(*handle, row.count), "error 5") << row.name;
        EXPECT_EQ(readPiece(*handle, row.count), "error 5") << row.name;
        (void)dos._lclose(*handle);
    }
}

TEST_F(HandleBuffering, WritesReachTheFileByTheClose) {
    const std::string content = randomBytes(3 * Size + 1234);
    const auto whole = static_cast<std::int32_t>(content.size());
    const std::vector<ChunkCase> cases = {
        {"the copy's chunks", {8192}},
        {"odd counts", {4099, 1, 65537, 3}},
        {"one write of everything", {whole}},
        {"small then large", {100, static_cast<std::int32_t>(Size) + 5}},
    };
    for (const auto& row : cases) {
        auto handle = dos.create("D:\\OUT.BIN");
        ASSERT_TRUE(handle) << row.name;
        std::size_t done = 0;
        for (std::size_t call = 0; done < content.size(); ++call) {
            const std::size_t count =
                std::min<std::size_t>(static_cast<std::size_t>(row.sizes[call % row.sizes.size()]),
                                      content.size() - done);
            ASSERT_EQ(dos._hwrite(*handle, content.data() + done, static_cast<std::int32_t>(count)),
                      static_cast<std::int32_t>(count))
                << row.name;
            done += count;
        }
        EXPECT_EQ(*dos.length(*handle), whole) << row.name;
        EXPECT_EQ(codeOf(dos._lclose(*handle)), 0) << row.name;
        EXPECT_TRUE(tree.read("OUT.BIN") == content) << row.name;
    }
}

TEST_F(HandleBuffering, WhatOneHandleWroteComesBeforeWhatAnotherDoes) {
    const std::string written = randomBytes(5000);
    auto writer = dos.create("D:\\OUT.BIN");
    ASSERT_TRUE(writer);
    ASSERT_EQ(dos._hwrite(*writer, written.data(), 5000), 5000);
    EXPECT_TRUE(readThrough("D:\\OUT.BIN") == written) << "a reader opened meanwhile";

    // A second create cuts the file after the first handle's bytes, not before them.
    auto cutter = dos.create("D:\\OUT.BIN");
    ASSERT_TRUE(cutter);
    ASSERT_EQ(dos._hwrite(*cutter, "xy", 2), 2);
    EXPECT_EQ(codeOf(dos._lclose(*cutter)), 0);
    EXPECT_EQ(codeOf(dos._lclose(*writer)), 0);
    EXPECT_EQ(tree.read("OUT.BIN"), "xy");
}

TEST_F(HandleBuffering, AHandleLeftOpenIsWrittenOutWhenTheServicesGo) {
    const std::string written = randomBytes(20000);
    {
        DosFileSystem own(drivesFor(tree), platform::HostPath(tree.root()));
        auto handle = own.create("D:\\OUT.BIN");
        ASSERT_TRUE(handle);
        ASSERT_EQ(own._hwrite(*handle, written.data(), 20000), 20000);
    }
    EXPECT_TRUE(tree.read("OUT.BIN") == written);
}

struct LimitCase {
    const char* name;
    std::size_t limitAt;  // bytes written before the file size limit is set, 0 for from the start
    rlim_t limit;         // the limit then
    std::size_t chunks;   // _hwrite calls of 8192 bytes
    std::string expected; // what the handle reported
    std::size_t least, most; // bytes the file holds afterwards, a prefix of those written
};

// In a child with a file size limit, as a full disk cannot be had at will: every failure must
// come from the _hwrite that met it or from a later one or the close, never be lost.
TEST_F(HandleBuffering, AWriteTheHostRefusesIsReportedByTheWriteOrTheClose) {
    const std::string content = randomBytes(3 * Size);
    const std::size_t limit = 2 * Size + 100;
    const std::vector<LimitCase> cases = {
        {"the write across the limit is refused at once", 0, limit, 3 * Size / 8192,
         "write " + std::to_string(2 * Size / 8192) + " gave 101 and on, close 0", limit, limit},
        {"a limit set while bytes wait is met at the close", 3 * 8192, 1000, 3,
         "every write 0, close 101", 0, 1000},
        {"a limit set while bytes wait is met by the write that fills the buffer", Size - 8192,
         1000, Size / 8192 + 2,
         "write " + std::to_string(Size / 8192 - 1) + " gave 101 and on, close 101", 0, 1000},
    };
    for (const auto& row : cases) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            std::string result = "no handle";
            if (row.limitAt == 0) {
                rlimit start{row.limit, row.limit};
                ::setrlimit(RLIMIT_FSIZE, &start);
            }
            if (auto handle = dos.create("D:\\OUT.BIN")) {
                result.clear();
                for (std::size_t call = 0; call <= row.chunks; ++call) {
                    if (row.limitAt != 0 && call * 8192 == row.limitAt) {
                        rlimit later{row.limit, row.limit};
                        ::setrlimit(RLIMIT_FSIZE, &later);
                    }
                    if (call == row.chunks)
                        break;
                    auto written = dos._hwrite(*handle, content.data() + call * 8192, 8192);
                    if (!written && result.empty())
                        result = "write " + std::to_string(call) + " gave " +
                                 std::to_string(platform::codeOf(written.error()));
                    else if (!written && call + 1 == row.chunks)
                        result += " and on";
                }
                if (result.empty())
                    result = "every write 0";
                result += ", close " + std::to_string(codeOf(dos._lclose(*handle)));
            }
            [[maybe_unused]] auto sent = ::write(report[1], result.data(), result.size());
            ::_exit(0);
        }
        ::close(report[1]);
        std::string result;
        char piece[256];
        for (ssize_t got; (got = ::read(report[0], piece, sizeof piece)) > 0;)
            result.append(piece, static_cast<std::size_t>(got));
        ::close(report[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(result, row.expected) << row.name;
        const std::string kept = tree.read("OUT.BIN");
        EXPECT_GE(kept.size(), row.least) << row.name;
        EXPECT_LE(kept.size(), row.most) << row.name;
        EXPECT_TRUE(kept == content.substr(0, kept.size())) << row.name;
    }
}

} // namespace
