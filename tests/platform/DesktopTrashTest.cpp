// The delete puts a file into the desktop's trash of its volume, where a file manager finds it
// with its info file and can restore it; where no trash can be used it deletes as before.

#include "DosFixture.h"

#include "platform/CodePage932.h"
#include "platform/private/DesktopTrash.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using platform::CodePage932;
using platform::DesktopTrash;
using platform::DosFileSystem;

namespace {

// Sets an environment variable (or unsets it, for nullopt) and puts the former value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        set(value);
    }
    ~ScopedVariable() { set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
        ::tzset();
    }
    const char* name_;
    std::optional<std::string> old_;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, std::string_view bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, sorted; none when it does not exist.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

bool entryExists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

unsigned modeOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

std::string uid() {
    return std::to_string(::geteuid());
}

// What a file manager reads back from an info file: the lines with the date replaced by
// "<now>" when it is the local time of the delete, so a table can hold the whole content.
std::string infoAsRead(const std::string& path) {
    std::string text = readFile(path);
    static const std::regex date(R"(DeletionDate=(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)\n)");
    std::smatch found;
    if (!std::regex_search(text, found, date))
        return text;
    std::tm stamp{};
    stamp.tm_isdst = -1;
    if (!::strptime(found[1].str().c_str(), "%Y-%m-%dT%H:%M:%S", &stamp))
        return text;
    const double apart = std::difftime(std::time(nullptr), std::mktime(&stamp));
    if (apart < -5 || apart > 600)
        return text;
    return text.replace(static_cast<std::size_t>(found.position(0)),
                        static_cast<std::size_t>(found.length(0)), "DeletionDate=<now>\n");
}

std::string expectedInfo(const std::string& encodedPath) {
    return "[Trash Info]\nPath=" + encodedPath + "\nDeletionDate=<now>\n";
}

// A time zone far from UTC, so a date written in UTC instead of local time shows.
constexpr const char* FarZone = "JST-9";

// The home volume: the test's tree and a home folder beside it, both under /tmp.
class HomeTrash : public DosFixture {
protected:
    TemporaryTree home;
    ScopedVariable zone{"TZ", FarZone};
    ScopedVariable homeVariable{"HOME", home.root()};
    ScopedVariable data{"XDG_DATA_HOME", home.path("data")};
};

struct HomeCase {
    const char* name;
    std::optional<std::string> dataHome; // relative to the home folder; nullopt: unset
    std::string trash;                   // where the trash is expected, relative to home
    std::string hostName;                // the file in the tree
    std::string dosPath;
    std::string keptAs; // its name in the trash
    std::string encodedName;
    std::function<void(TemporaryTree& home, TemporaryTree& tree)> before = {};
};

TEST_F(HomeTrash, TheFileGoesToTheHomeTrashWithItsInfoFile) {
    const std::string japanese = "\xE3\x83\xA1\xE3\x83\xA2.txt"; // "メモ.txt"
    const std::vector<HomeCase> cases = {
        {"under XDG_DATA_HOME", "data", "data/Trash", "MEMO.TXT", "D:\\MEMO.TXT", "MEMO.TXT",
         "MEMO.TXT"},
        {"XDG_DATA_HOME unset: the home's data folder", std::nullopt, ".local/share/Trash",
         "MEMO.TXT", "D:\\MEMO.TXT", "MEMO.TXT", "MEMO.TXT"},
        {"XDG_DATA_HOME empty", "", ".local/share/Trash", "MEMO.TXT", "D:\\memo.txt", "MEMO.TXT",
         "MEMO.TXT"},
        {"a name already in the trash", "data", "data/Trash", "MEMO.TXT", "D:\\MEMO.TXT",
         "MEMO.2.TXT", "MEMO.TXT",
         [](TemporaryTree& h, TemporaryTree&) {
             h.addFile("data/Trash/files/MEMO.TXT", "older");
             h.addFile("data/Trash/info/MEMO.TXT.trashinfo", "older info");
         }},
        {"only an info file left under the name", "data", "data/Trash", "MEMO.TXT", "D:\\MEMO.TXT",
         "MEMO.2.TXT", "MEMO.TXT",
         [](TemporaryTree& h, TemporaryTree&) {
             h.addFile("data/Trash/info/MEMO.TXT.trashinfo", "older info");
         }},
        {"only a file left under the name", "data", "data/Trash", "MEMO.TXT", "D:\\MEMO.TXT",
         "MEMO.2.TXT", "MEMO.TXT",
         [](TemporaryTree& h, TemporaryTree&) { h.addFile("data/Trash/files/MEMO.TXT", "older"); }},
        {"a name without extension taken", "data", "data/Trash", "README", "D:\\README", "README.2",
         "README",
         [](TemporaryTree& h, TemporaryTree&) { h.addFile("data/Trash/files/README", "older"); }},
        {"a Japanese name", "data", "data/Trash", japanese,
         "D:\\" + CodePage932::fromUtf8(japanese).value(), japanese, "%E3%83%A1%E3%83%A2.txt"},
        {"a percent sign", "data", "data/Trash", "100%.TXT", "D:\\100%.TXT", "100%.TXT",
         "100%25.TXT"},
        {"a long name by its full spelling", "data", "data/Trash", "Notes of May.txt",
         "D:\\Notes of May.txt", "Notes of May.txt", "Notes%20of%20May.txt"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryTree rowHome;
        TemporaryTree rowTree;
        DosFileSystem services(drivesFor(rowTree), platform::HostPath(rowTree.root()));
        ScopedVariable homeVariable("HOME", rowHome.root());
        ScopedVariable data(
            "XDG_DATA_HOME",
            row.dataHome
                ? std::optional(row.dataHome->empty() ? std::string() : rowHome.path(*row.dataHome))
                : std::nullopt);
        rowTree.addFile(row.hostName, "the text");
        ::chmod(rowTree.path(row.hostName).c_str(), 0640);
        if (row.before)
            row.before(rowHome, rowTree);
        const std::vector<std::string> filesBefore = namesIn(rowHome.path(row.trash + "/files"));
        const std::vector<std::string> infoBefore = namesIn(rowHome.path(row.trash + "/info"));

        ASSERT_EQ(codeOf(services.deleteFile(row.dosPath)), 0);

        EXPECT_EQ(rowTree.names(), std::vector<std::string>{});
        const std::string trash = rowHome.path(row.trash);
        EXPECT_EQ(readFile(trash + "/files/" + row.keptAs), "the text");
        EXPECT_EQ(modeOf(trash + "/files/" + row.keptAs), 0640u);
        EXPECT_EQ(infoAsRead(trash + "/info/" + row.keptAs + ".trashinfo"),
                  expectedInfo(DesktopTrash::percentEncoded(platform::HostPath(rowTree.root())) +
                               "/" + row.encodedName));
        if (!row.before) { // folders the delete made itself
            EXPECT_EQ(modeOf(trash), 0700u);
            EXPECT_EQ(modeOf(trash + "/files"), 0700u);
            EXPECT_EQ(modeOf(trash + "/info"), 0700u);
        }
        // Whatever was in the trash stays as it was, and no info file is left without its file.
        std::vector<std::string> files = filesBefore;
        files.push_back(row.keptAs);
        std::ranges::sort(files);
        EXPECT_EQ(namesIn(trash + "/files"), files);
        std::vector<std::string> infos = infoBefore;
        infos.push_back(row.keptAs + ".trashinfo");
        std::ranges::sort(infos);
        EXPECT_EQ(namesIn(trash + "/info"), infos);
        if (row.keptAs != row.hostName && entryExists(trash + "/files/" + row.hostName)) {
            EXPECT_EQ(readFile(trash + "/files/" + row.hostName), "older");
        }
        if (row.keptAs != row.hostName && entryExists(trash + "/info/MEMO.TXT.trashinfo")) {
            EXPECT_EQ(readFile(trash + "/info/MEMO.TXT.trashinfo"), "older info");
        }
    }
}

struct LongNameCase {
    const char* name;
    std::string hostName;
    std::string keptAs;
};

// A name that leaves no room for ".trashinfo" is cut in the trash (never inside a character);
// the info file still holds the whole original path, so the file comes back under its name.
TEST_F(HomeTrash, ANameTooLongForItsInfoFileIsCutInTheTrash) {
    std::string japanese;
    for (int i = 0; i < 83; ++i)
        japanese += "\xE3\x83\xA1"; // "メ", three bytes
    const std::vector<LongNameCase> cases = {
        {"single bytes", std::string(246, 'a') + ".txt", std::string(241, 'a') + ".txt"},
        {"three-byte characters", japanese + ".txt", japanese.substr(0, 240) + ".txt"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        tree.addFile(row.hostName, "the text");
        const auto listed = dosNames();
        ASSERT_EQ(listed.size(), 1u);

        ASSERT_EQ(codeOf(dos.deleteFile("D:\\" + listed[0])), 0);

        EXPECT_EQ(tree.names(), std::vector<std::string>{});
        EXPECT_EQ(readFile(home.path("data/Trash/files/" + row.keptAs)), "the text");
        EXPECT_EQ(infoAsRead(home.path("data/Trash/info/" + row.keptAs + ".trashinfo")),
                  expectedInfo(
                      DesktopTrash::percentEncoded(platform::HostPath(tree.path(row.hostName)))));
    }
}

// A link is deleted as a link: it goes to the trash, the file it leads to stays.
TEST_F(HomeTrash, ALinkGoesToTheTrashAndItsTargetStays) {
    tree.addFile("TARGET.TXT", "target");
    tree.addLink("LINK.TXT", "TARGET.TXT");

    ASSERT_EQ(codeOf(dos.deleteFile("D:\\LINK.TXT")), 0);

    EXPECT_EQ(tree.names(), std::vector<std::string>{"TARGET.TXT"});
    EXPECT_EQ(fs::read_symlink(home.path("data/Trash/files/LINK.TXT")), "TARGET.TXT");
    EXPECT_EQ(
        infoAsRead(home.path("data/Trash/info/LINK.TXT.trashinfo")),
        expectedInfo(DesktopTrash::percentEncoded(platform::HostPath(tree.path("LINK.TXT")))));
}

// What the delete refuses stays where it is, and the trash is not even made; the removal for
// good refuses the same.
TEST_F(HomeTrash, WhatTheDeleteRefusesStaysOutOfTheTrash) {
    tree.addFile("READONLY.TXT", "kept");
    tree.setReadOnly("READONLY.TXT");
    tree.addFolder("FOLDER");
    tree.addFile("HELD.TXT", "held");
    auto held = dos.openForReading("D:\\HELD.TXT", platform::ShareMode::DenyWrite);
    ASSERT_TRUE(held);

    const struct {
        const char* name;
        std::function<std::expected<void, platform::DosError>(std::string_view)> service;
    } services[] = {
        {"deleteFile", [&](std::string_view path) { return dos.deleteFile(path); }},
        {"removeFile", [&](std::string_view path) { return dos.removeFile(path); }},
    };
    for (const auto& service : services) {
        SCOPED_TRACE(service.name);
        for (const char* path : {"D:\\READONLY.TXT", "D:\\FOLDER", "D:\\HELD.TXT"})
            EXPECT_EQ(codeOf(service.service(path)), 5) << path;
        EXPECT_EQ(codeOf(service.service("D:\\MISSING.TXT")), 2);
        EXPECT_EQ(codeOf(service.service("")), 2);
    }

    EXPECT_EQ(tree.names(), (std::vector<std::string>{"FOLDER", "HELD.TXT", "READONLY.TXT"}));
    EXPECT_EQ(tree.read("HELD.TXT"), "held");
    EXPECT_FALSE(entryExists(home.path("data/Trash")));
    (void)dos._lclose(*held);
}

// The removal for good takes a file (or a link, whose target stays) off its volume at once,
// under any of its names, and never makes or fills a trash.
TEST_F(HomeTrash, TheRemovalForGoodLeavesTheTrashAlone) {
    tree.addFile("PLAIN.TXT", "plain");
    tree.addFile("Long name.txt", "long");
    tree.addFile("TARGET.TXT", "target");
    fs::create_symlink("TARGET.TXT", tree.path("LINK.TXT"));
    const auto listing = dos.listDirectory("D:\\", "*.*");
    ASSERT_TRUE(listing);
    const auto alias = [&] {
        for (const auto& entry : *listing)
            if (entry.name.find('~') != std::string::npos)
                return entry.name;
        return std::string();
    }();
    ASSERT_FALSE(alias.empty());

    for (const std::string& path :
         std::vector<std::string>{"D:\\PLAIN.TXT", "D:\\" + alias, "D:\\LINK.TXT"})
        EXPECT_EQ(codeOf(dos.removeFile(path)), 0) << path;

    EXPECT_EQ(tree.names(), std::vector<std::string>{"TARGET.TXT"});
    EXPECT_EQ(tree.read("TARGET.TXT"), "target");
    EXPECT_FALSE(entryExists(home.path("data/Trash")));
}

struct FallbackCase {
    const char* name;
    std::function<void(TemporaryTree& home)> before;
    std::string untouched; // a folder that must stay empty, relative to home
};

// Where no trash can be used, the file is deleted as it was before there was a trash.
TEST_F(HomeTrash, WithoutAUsableTrashTheFileIsDeletedAsBefore) {
    const std::vector<FallbackCase> cases = {
        {"a file where the data folder should be",
         [](TemporaryTree& h) { h.addFile("data", "not a folder"); }, ""},
        {"a file where the trash should be", [](TemporaryTree& h) { h.addFile("data/Trash"); }, ""},
        {"a symbolic link where the trash should be",
         [](TemporaryTree& h) {
             h.addFolder("elsewhere");
             h.addFolder("data");
             h.addLink("data/Trash", h.path("elsewhere"));
         },
         "elsewhere"},
        {"a symbolic link where files/ should be",
         [](TemporaryTree& h) {
             h.addFolder("elsewhere");
             h.addFolder("data/Trash");
             h.addLink("data/Trash/files", h.path("elsewhere"));
         },
         "elsewhere"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryTree rowHome;
        TemporaryTree rowTree;
        DosFileSystem services(drivesFor(rowTree), platform::HostPath(rowTree.root()));
        ScopedVariable homeVariable("HOME", rowHome.root());
        ScopedVariable data("XDG_DATA_HOME", rowHome.path("data"));
        rowTree.addFile("MEMO.TXT", "the text");
        row.before(rowHome);

        EXPECT_EQ(codeOf(services.deleteFile("D:\\MEMO.TXT")), 0);

        EXPECT_EQ(rowTree.names(), std::vector<std::string>{});
        if (!row.untouched.empty()) {
            EXPECT_EQ(namesIn(rowHome.path(row.untouched)), std::vector<std::string>{});
        }
        EXPECT_EQ(namesIn(rowHome.path("data/Trash/info")), std::vector<std::string>{});
    }
}

// Another volume: VEKO74_OTHER_VOLUME, or as root a tmpfs of the test's own, mounted in a
// private temporary folder and unmounted on every path.
class OtherVolume : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* given = std::getenv("VEKO74_OTHER_VOLUME"); given && *given) {
            top_ = given;
            topMode_ = modeOf(top_);
            return;
        }
        if (::geteuid() != 0)
            GTEST_SKIP() << "set VEKO74_OTHER_VOLUME to the mount point of another volume";
        mountFolder_.emplace();
        if (::mount("tmpfs", mountFolder_->root().c_str(), "tmpfs", 0, "size=8m,mode=0755") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here";
        mounted_ = true;
        top_ = mountFolder_->root();
        topMode_ = modeOf(top_);
    }
    void TearDown() override {
        if (mounted_)
            ::umount2(top_.c_str(), MNT_DETACH);
    }
    // Takes away what a row left at the top of the volume.
    void clean() {
        std::error_code ignored;
        ::chmod(top_.c_str(), topMode_);
        for (const std::string& name : {std::string("W"), std::string(".Trash"), ".Trash-" + uid(),
                                        std::string("elsewhere")}) {
            fs::permissions(top_ + "/" + name, fs::perms::owner_all, fs::perm_options::add,
                            ignored);
            fs::remove_all(top_ + "/" + name, ignored);
        }
    }

    std::string top_;
    unsigned topMode_ = 0755;
    TemporaryTree home;
    ScopedVariable zone{"TZ", FarZone};
    ScopedVariable homeVariable{"HOME", home.root()};
    ScopedVariable data{"XDG_DATA_HOME", home.path("data")};

private:
    std::optional<TemporaryTree> mountFolder_;
    bool mounted_ = false;
};

struct VolumeCase {
    const char* name;
    std::function<void(const std::string& top)> before;
    std::string hostName;
    std::string dosName;
    std::string trash; // relative to the top; empty: deleted for good
    std::string keptAs;
    std::string encodedName;
    bool onlyAsRoot = false; // needs a folder owned by another user
};

// Each row in turn on the one volume, so that rows never meet in its trash folders.
TEST_F(OtherVolume, TheFileGoesToTheTrashAtTheTopOfItsVolume) {
    const std::string own = ".Trash-" + uid();
    const std::string japanese = "\xE3\x83\xA1\xE3\x83\xA2.txt"; // "メモ.txt"
    auto folder = [](const std::string& path, unsigned mode) {
        fs::create_directories(path);
        ::chmod(path.c_str(), mode);
    };
    const std::vector<VolumeCase> cases = {
        {"no trash yet: the user's own is made", [](const std::string&) {}, "MEMO.TXT", "MEMO.TXT",
         own, "MEMO.TXT", "MEMO.TXT"},
        {"the administrator's sticky .Trash",
         [&](const std::string& top) { folder(top + "/.Trash", 01777); }, "MEMO.TXT", "MEMO.TXT",
         ".Trash/" + uid(), "MEMO.TXT", "MEMO.TXT"},
        {"a .Trash without the sticky bit is passed over",
         [&](const std::string& top) { folder(top + "/.Trash", 0777); }, "MEMO.TXT", "MEMO.TXT",
         own, "MEMO.TXT", "MEMO.TXT"},
        {"a .Trash that is a symbolic link is passed over",
         [&](const std::string& top) {
             folder(top + "/elsewhere", 01777);
             fs::create_directory_symlink("elsewhere", top + "/.Trash");
         },
         "MEMO.TXT", "MEMO.TXT", own, "MEMO.TXT", "MEMO.TXT"},
        {"a name already in the trash",
         [&](const std::string& top) {
             writeFile(top + "/" + own + "/files/MEMO.TXT", "older");
             writeFile(top + "/" + own + "/info/MEMO.TXT.trashinfo", "older info");
         },
         "MEMO.TXT", "MEMO.TXT", own, "MEMO.2.TXT", "MEMO.TXT"},
        {"a Japanese name", [](const std::string&) {}, japanese,
         CodePage932::fromUtf8(japanese).value(), own, japanese, "%E3%83%A1%E3%83%A2.txt"},
        {"the user's trash a symbolic link: deleted for good",
         [&](const std::string& top) {
             folder(top + "/elsewhere", 0700);
             fs::create_directory_symlink("elsewhere", top + "/" + own);
         },
         "MEMO.TXT", "MEMO.TXT", "", "", ""},
        {"the user's trash a file: deleted for good",
         [&](const std::string& top) { writeFile(top + "/" + own, "not a folder"); }, "MEMO.TXT",
         "MEMO.TXT", "", "", ""},
        {"the user's trash owned by another user: deleted for good",
         [&](const std::string& top) {
             folder(top + "/" + own, 0777);
             ::chown((top + "/" + own).c_str(), 65534, 65534);
         },
         "MEMO.TXT", "MEMO.TXT", "", "", "", true},
        {"the top of the volume may be entered but not read",
         [&](const std::string& top) { ::chmod(top.c_str(), 0311); }, "MEMO.TXT", "MEMO.TXT", own,
         "MEMO.TXT", "MEMO.TXT"},
        {"a folder of another user in the sticky .Trash is passed over",
         [&](const std::string& top) {
             folder(top + "/.Trash/" + uid(), 0777);
             ::chmod((top + "/.Trash").c_str(), 01777);
             ::chown((top + "/.Trash/" + uid()).c_str(), 65534, 65534);
         },
         "MEMO.TXT", "MEMO.TXT", own, "MEMO.TXT", "MEMO.TXT", true},
    };
    for (const auto& row : cases) {
        // Only root can give a folder to another user; as that user the rows mean nothing.
        if (row.onlyAsRoot && ::geteuid() != 0)
            continue;
        SCOPED_TRACE(row.name);
        clean();
        folder(top_ + "/W", 0755);
        writeFile(top_ + "/W/" + row.hostName, "the text");
        ::chmod((top_ + "/W/" + row.hostName).c_str(), 0604);
        row.before(top_);
        DosFileSystem services(
            platform::DriveTable(std::vector<platform::Drive>{
                {'c', platform::DriveKind::Fixed, platform::HostPath("/"), {}, {}},
                {'e', platform::DriveKind::RamDisk, platform::HostPath(top_), {}, {}},
            }),
            platform::HostPath(top_));

        ASSERT_EQ(codeOf(services.deleteFile("E:\\W\\" + row.dosName)), 0);

        EXPECT_EQ(namesIn(top_ + "/W"), std::vector<std::string>{});
        // Never into the home trash: that would be a copy across file systems.
        EXPECT_FALSE(entryExists(home.path("data/Trash/files/" + row.hostName)));
        if (row.trash.empty()) {
            EXPECT_EQ(namesIn(top_ + "/elsewhere"), std::vector<std::string>{});
            continue;
        }
        const std::string trash = top_ + "/" + row.trash;
        EXPECT_EQ(readFile(trash + "/files/" + row.keptAs), "the text");
        EXPECT_EQ(modeOf(trash + "/files/" + row.keptAs), 0604u);
        EXPECT_EQ(infoAsRead(trash + "/info/" + row.keptAs + ".trashinfo"),
                  expectedInfo(DesktopTrash::percentEncoded(platform::HostPath(top_)) + "/W/" +
                               row.encodedName));
        if (row.keptAs == row.hostName) { // not a trash the row made
            EXPECT_EQ(modeOf(trash), 0700u);
            EXPECT_EQ(modeOf(trash + "/files"), 0700u);
        }
        struct stat status {};
        ASSERT_EQ(::stat(trash.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, ::geteuid());
        if (row.trash != own) {
            EXPECT_FALSE(entryExists(top_ + "/" + own));
        }
        if (entryExists(top_ + "/elsewhere")) {
            EXPECT_EQ(namesIn(top_ + "/elsewhere"), std::vector<std::string>{});
        }
        if (row.keptAs != "MEMO.TXT" && row.keptAs != row.hostName) {
            EXPECT_EQ(readFile(trash + "/files/MEMO.TXT"), "older");
            EXPECT_EQ(readFile(trash + "/info/MEMO.TXT.trashinfo"), "older info");
        }
    }
    clean();
}

} // namespace
