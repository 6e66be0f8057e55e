// Replacements of an existing file on a volume that has no room for a second copy of the new
// bytes, or no inode for a file beside it: the bytes go over the file's own blocks, but only once
// the volume is known to take all of them, so a volume that cannot never costs the former bytes.
// Each row runs on a volume that reserves blocks (tmpfs, ext4) and on one that cannot, whose free
// room is only counted (every FUSE medium), each also as one that keeps blocks back for root.
#include "platform/private/DosFileSystem.h"
#include "platform/private/DriveTable.h"
#include "support/FillingWhileWritten.h"
#include "support/HostDrives.h"
#include "support/PlayedMedium.h"
#include "support/RandomBytes.h"
#include "support/ScratchVolume.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

using platform::HostPath;

namespace {

ino_t inodeOf(const std::string& host) {
    struct stat status {};
    return ::stat(host.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The names the test left in the volume's folder, the volume's fillers aside.
std::vector<std::string> namesLeft(const ScratchVolume& volume) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(volume.folder())) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with('~'))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

enum class Write { Copy, Save };
enum class Room { Bytes, NoInode };
enum class Placed { InPlace, Beside, Nowhere };

struct Row {
    const char* name;
    std::size_t former; // bytes of T.BIN before; 0: no such file
    Room room;
    long long freeBytes; // left free after filling, for Room::Bytes
    Write write;
    std::size_t length; // the new bytes
    int code;
    Placed placed;
};

struct Medium {
    const char* name;
    PlayedMedium::Refusals refusals;
};

class FullVolumeReplacement : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto opened = ScratchVolume::open(ScratchVolume::Kind::Small); !opened)
            GTEST_SKIP() << opened.error();
    }
    void TearDown() override {
        // The file services made the folder the working directory.
        EXPECT_EQ(::chdir("/"), 0);
    }

    // Writes the bytes to T.BIN as a copy (a replacement handle fed in two pieces) or a save.
    int write(Write how, const std::string& bytes) {
        platform::DosFileSystem dos{twoDrives(volume->folder()), HostPath(volume->folder())};
        if (how == Write::Save) {
            const auto saved = dos.replaceContents("D:\\T.BIN", bytes);
            return saved ? 0 : platform::codeOf(saved.error().error);
        }
        auto handle = dos.createReplacement("D:\\T.BIN", static_cast<std::int64_t>(bytes.size()));
        if (!handle)
            return platform::codeOf(handle.error());
        const auto half = static_cast<std::int32_t>(bytes.size() / 2);
        for (const auto& [from, count] :
             {std::pair{std::int32_t{0}, half},
              std::pair{half, static_cast<std::int32_t>(bytes.size()) - half}})
            if (auto written = dos._hwrite(*handle, bytes.data() + from, count); !written) {
                static_cast<void>(dos.discardReplacement(*handle));
                return platform::codeOf(written.error());
            }
        const auto closed = dos._lclose(*handle);
        return closed ? 0 : platform::codeOf(closed.error());
    }

    // Runs each row on a fresh volume: T.BIN holds its new bytes in the place the row names,
    // or its former ones (or stays missing), with nothing beside it left.
    void run(const Medium& medium, const Row& row) {
        SCOPED_TRACE(row.name);
        volume.reset();
        auto opened = ScratchVolume::open(ScratchVolume::Kind::Small);
        ASSERT_TRUE(opened) << opened.error();
        volume.emplace(std::move(*opened));
        const std::string former = bytesOf('o', row.former);
        if (row.former > 0)
            volume->write("T.BIN", former);
        if (row.room == Room::NoInode) {
            if (!volume->takeEveryInode()) {
                std::cout << "skipped (the volume has too many inodes to take): " << row.name
                          << "\n";
                return;
            }
            // Where entries take blocks (exFAT, FAT), no entry left means no block left either.
            struct statvfs room {};
            if (::statvfs(volume->folder().c_str(), &room) != 0 || room.f_bfree == 0) {
                std::cout << "skipped (taking every inode took every block too): " << row.name
                          << "\n";
                return;
            }
        } else {
            volume->fill();
            volume->leaveFree(row.freeBytes);
        }
        const ino_t before = inodeOf(volume->path("T.BIN"));
        const std::string bytes = bytesOf('n', row.length);

        const PlayedMedium played(medium.refusals);
        EXPECT_EQ(write(row.write, bytes), row.code);
        if (row.placed == Placed::Nowhere) {
            EXPECT_TRUE(volume->read("T.BIN") == (row.former > 0 ? former : "(missing)"))
                << "T.BIN holds other bytes";
        } else {
            EXPECT_TRUE(volume->read("T.BIN") == bytes) << "T.BIN holds other bytes";
            EXPECT_EQ(inodeOf(volume->path("T.BIN")) == before, row.placed == Placed::InPlace);
        }
        EXPECT_EQ(namesLeft(*volume), row.former > 0 || row.placed != Placed::Nowhere
                                          ? std::vector<std::string>{"T.BIN"}
                                          : std::vector<std::string>{});
    }

    std::optional<ScratchVolume> volume;
};

// clang-format off
const Medium Media[] = {
    {"a volume that reserves blocks", {}},
    {"a volume that only counts its free room", {.reserving = EOPNOTSUPP}},
    // Small ext4 disks keep blocks back for root, which a root without CAP_SYS_RESOURCE (a
    // container's) cannot take, and a share's server decides alone.
    {"a volume that keeps 1 MiB back for root", {.heldBackForRoot = 1 << 20}},
    {"a volume that only counts its free room and keeps 1 MiB back for root",
     {.reserving = EOPNOTSUPP, .heldBackForRoot = 1 << 20}},
};

const Row Rows[] = {
    {"a copy of 122,880 bytes over a file of that size, 64 KiB free",
     122880, Room::Bytes, 65536, Write::Copy, 122880, 0, Placed::InPlace},
    {"a save of 19,200 bytes over a file of that size, 10 KiB free",
     19200, Room::Bytes, 10240, Write::Save, 19200, 0, Placed::InPlace},
    {"a shorter save over a file on a full volume",
     30000, Room::Bytes, 0, Write::Save, 20000, 0, Placed::InPlace},
    {"a save over a file on a volume without a free inode",
     8, Room::NoInode, 0, Write::Save, 20000, 0, Placed::InPlace},
    {"a copy over a file on a volume without a free inode",
     8, Room::NoInode, 0, Write::Copy, 20000, 0, Placed::InPlace},
    {"a copy with room for a second copy goes beside the file",
     8192, Room::Bytes, 65536, Write::Copy, 8192, 0, Placed::Beside},
    {"a save longer than the file and the free room together",
     8192, Room::Bytes, 16384, Write::Save, 65536, 101, Placed::Nowhere},
    {"a copy longer than the file and the free room together",
     8192, Room::Bytes, 16384, Write::Copy, 65536, 101, Placed::Nowhere},
    {"a copy to a new name on a full volume",
     0, Room::Bytes, 0, Write::Copy, 8192, 101, Placed::Nowhere},
};
// clang-format on

TEST_F(FullVolumeReplacement, TheFileTakesWhatFitsInItsOwnPlaceAndLosesNothingElse) {
    for (const Medium& medium : Media) {
        SCOPED_TRACE(medium.name);
        for (const Row& row : Rows)
            run(medium, row);
    }
}

// Where the free room counted proves short once the bytes are written (a volume that shows more
// than it has), a save still has its bytes and is written again, in place; a copy cannot read its
// source again and fails, the file keeping its bytes.
TEST_F(FullVolumeReplacement, WhereTheRoomCountedProvesShortASaveGoesInPlace) {
    const Medium shortOfRoom{"a volume that shows 1 MiB more free room than it has",
                             {.freeShownBeyond = 1 << 20}};
    const Row rows[] = {
        {"a save of 19,200 bytes over a file of that size, 10 KiB free", 19200, Room::Bytes, 10240,
         Write::Save, 19200, 0, Placed::InPlace},
        {"a copy of 19,200 bytes over a file of that size, 10 KiB free", 19200, Room::Bytes, 10240,
         Write::Copy, 19200, 101, Placed::Nowhere},
    };
    for (const Row& row : rows)
        run(shortOfRoom, row);
}

// A file that fits only in its own place, while another program takes the volume's last free
// byte: once the room is claimed (reserved, or the file made its new length before its old bytes
// are touched), a volume filled after that no longer fails the write; filled before, or where
// the count of free room was already out of date, the write fails while the file still holds all
// of its former bytes. Never does the file lose its name, and nothing is left beside it.
TEST_F(FullVolumeReplacement, AFileWrittenInPlaceWhileTheVolumeFillsUpKeepsItsName) {
    using Writer = FillingWhileWritten::Writer;
    using Moment = FillingWhileWritten::Moment;
    const struct {
        Medium medium;
        bool countOutOfDate; // the room counted was taken before the file could claim it
    } media[] = {
        {Media[0], false},
        {Media[1], false},
        {{"a volume that only counts its free room, taken by another program once counted",
          {.reserving = EOPNOTSUPP, .freeShownBeyond = 1 << 20}},
         true},
    };
    const struct {
        Writer writer;
        Moment moment;
    } writes[] = {
        {Writer::Copy, Moment::AtTheStart}, {Writer::Copy, Moment::AfterTheFirstBytes},
        {Writer::Copy, Moment::MidWay},     {Writer::Copy, Moment::BeforeTheLastWrite},
        {Writer::Save, Moment::AtTheStart},
    };
    for (const auto& [medium, countOutOfDate] : media) {
        SCOPED_TRACE(medium.name);
        for (const auto& [writer, moment] : writes) {
            SCOPED_TRACE(writer == Writer::Copy ? "a copy" : "a save");
            SCOPED_TRACE(FillingWhileWritten::nameOf(moment));
            volume.reset();
            auto opened = ScratchVolume::open(ScratchVolume::Kind::Small);
            ASSERT_TRUE(opened) << opened.error();
            volume.emplace(std::move(*opened));
            platform::DosFileSystem dos{twoDrives(volume->folder()), HostPath(volume->folder())};
            const PlayedMedium played(medium.refusals);

            const auto outcome = FillingWhileWritten::run(*volume, dos, "D:", writer, moment);

            const bool fails = moment == Moment::AtTheStart || countOutOfDate;
            EXPECT_EQ(outcome.code, fails ? 101 : 0);
            EXPECT_TRUE(fails ? outcome.holdsFormer : outcome.holdsNew)
                << "T.BIN holds other bytes";
            EXPECT_EQ(outcome.names, std::vector<std::string>{"T.BIN"});
        }
    }
}

} // namespace
