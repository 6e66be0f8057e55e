// Saves on a real volume that is full or nearly so: a save written in place (a file with
// further hard links, or one whose volume has no room for a second copy or no inode for it)
// starts only with room for the whole text, a new file that cannot be made is the create error,
// and a file that existed keeps its bytes whenever the save fails.
#include "app/MainWindowFixture.h"
#include "editor/TMemo.h"
#include "support/DosServices.h"
#include "support/HostDrives.h"
#include "support/ScratchVolume.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"

#include <unistd.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <vector>

namespace {

const std::string Former = "8 bytes.";

std::string text(std::size_t count) {
    std::string bytes;
    for (int line = 0; bytes.size() < count; ++line)
        bytes += "line " + std::to_string(line) + "\r\n";
    bytes.resize(count);
    return bytes;
}

void hardLinked(ScratchVolume& volume) {
    volume.write("HL1.TXT", Former);
    ASSERT_EQ(::link(volume.path("HL1.TXT").c_str(), volume.path("HL2.TXT").c_str()), 0);
}

enum class Room { Bytes, NoInode };

// Whether the user reads the file first, which writes its backup beside it.
enum class First { Save, ReadThenSave };

struct Row {
    const char* name;
    std::function<void(ScratchVolume&)> prepare;
    Room room;
    long long freeBytes; // what is left free after filling, for Room::Bytes
    std::size_t saved;   // bytes of the memo's text
    std::string notice;  // the one box the save shows
    std::map<std::string, std::string> after;
    First first = First::Save;
};

class FullVolumeSave : public MainWindowFixture {
protected:
    void SetUp() override {
        if (auto opened = ScratchVolume::open(ScratchVolume::Kind::Small); !opened)
            GTEST_SKIP() << opened.error();
        MainWindowState::HelpMode = 0;
    }

    // The user saves the memo's text under a name in the volume's folder (having read the file
    // first, if asked); every box the save shows.
    std::vector<platform::Text> save(const std::string& name, const std::string& bytes,
                                     First first = First::Save) {
        DosServices host(hostRootAsC(), platform::HostPath(volume->folder()));
        std::vector<platform::Text> shown;
        {
            const platform::SeamGuard installed(platform::fileServicesSeam, host);
            MainWindowFixture::SetUp();
            window->Edit1->SetText(name);
            if (first == First::ReadThenSave)
                click(window->read);
            window->Memo1->SetText(bytes);
            recorder.Clear();
            click(window->save);
            for (const auto& notice : recorder.Notices())
                shown.push_back(notice.text);
            MainWindowFixture::TearDown();
        }
        // The file services made the folder the process's working directory; left, it lets the
        // folder's inode go once the folder is removed.
        EXPECT_EQ(::chdir("/"), 0);
        return shown;
    }

    std::optional<ScratchVolume> volume;
};

TEST_F(FullVolumeSave, WhatCannotBeWrittenWholeIsRefusedBeforeAnythingIsCut) {
    const std::string Text30000 = text(30000);
    const std::string Text20000 = text(20000);
    const std::string Text19200 = text(19200);
    const Row rows[] = {
        {"a save of 30,000 bytes onto a hard-linked file with 24,576 bytes free",
         hardLinked,
         Room::Bytes,
         24576,
         30000,
         cp932(u"ファイル HL1.TXT に書き込めません。"),
         {{"HL1.TXT", Former}, {"HL2.TXT", Former}}},
        {"a save onto a hard-linked file with room for it",
         hardLinked,
         Room::Bytes,
         40960,
         30000,
         cp932(u"セーブしちゃいました"),
         {{"HL1.TXT", Text30000}, {"HL2.TXT", Text30000}}},
        {"a save onto a hard-linked file on a full drive, in the room of its old bytes",
         [](ScratchVolume& v) {
             v.write("HL1.TXT", text(30000));
             ASSERT_EQ(::link(v.path("HL1.TXT").c_str(), v.path("HL2.TXT").c_str()), 0);
         },
         Room::Bytes,
         0,
         20000,
         cp932(u"セーブしちゃいました"),
         {{"HL1.TXT", Text20000}, {"HL2.TXT", Text20000}}},
        {"a save of a new file on a volume with no free inode",
         [](ScratchVolume&) {},
         Room::NoInode,
         0,
         20000,
         cp932(u"ファイル HL1.TXT を作成できません。"),
         {{"HL1.TXT", "(missing)"}}},
        {"a save over an existing file on a volume with no free inode, in its own place",
         [](ScratchVolume& v) { v.write("HL1.TXT", Former); },
         Room::NoInode,
         0,
         20000,
         cp932(u"セーブしちゃいました"),
         {{"HL1.TXT", Text20000}}},
        {"a save of 19,200 bytes over a file of that size with 10 KiB free, in its own place",
         [](ScratchVolume& v) { v.write("HL1.TXT", text(19200)); },
         Room::Bytes,
         10240,
         19200,
         cp932(u"セーブしちゃいました"),
         {{"HL1.TXT", Text19200}}},
        {"a read, then a save of 19,200 bytes over that file with 30 KB free",
         [](ScratchVolume& v) { v.write("HL1.TXT", text(19200)); },
         Room::Bytes,
         30720,
         19200,
         cp932(u"セーブしちゃいました"),
         {{"HL1.TXT", Text19200}, {"HL1.BAK", text(19200)}},
         First::ReadThenSave},
        {"a save longer than the file and the free room together",
         [](ScratchVolume& v) { v.write("HL1.TXT", Former); },
         Room::Bytes,
         8192,
         30000,
         cp932(u"ファイル HL1.TXT に書き込めません。"),
         {{"HL1.TXT", Former}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        volume.reset(); // the volume is empty again before the next row fills it
        auto opened = ScratchVolume::open(ScratchVolume::Kind::Small);
        ASSERT_TRUE(opened) << opened.error();
        volume.emplace(std::move(*opened));
        row.prepare(*volume);
        if (row.room == Room::NoInode) {
            if (!volume->takeEveryInode()) {
                std::cout << "skipped (the volume has too many inodes to take): " << row.name
                          << "\n";
                continue;
            }
        } else {
            volume->fill();
            volume->leaveFree(row.freeBytes);
        }

        EXPECT_EQ(save("HL1.TXT", text(row.saved), row.first),
                  std::vector<platform::Text>{row.notice});
        for (const auto& [name, bytes] : row.after)
            EXPECT_TRUE(volume->read(name) == bytes) << name << " holds other bytes";
    }
}

} // namespace
