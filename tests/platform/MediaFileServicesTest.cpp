// The file services on the media users plug in: exFAT, NTFS and FAT sticks through FUSE, a
// network share, a disk mounted without execution. The test lane mounts each where a desktop
// does and names it in VEKO74_MEDIA_ROOT and VEKO74_MEDIA_KIND; without one these skip.
#include "DosFixture.h"
#include "platform/CodePage932.h"
#include "platform/FileAttributes.h"
#include "platform/ShellLauncher.h"
#include "platform/private/DosFileSystem.h"
#include "platform/private/DosNames.h"
#include "platform/private/DriveTable.h"
#include "platform/private/LeftoverSweep.h"
#include "support/FileTree.h"
#include "support/FillingWhileWritten.h"
#include "support/ScratchVolume.h"
#include "support/TemporaryTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::CodePage932;
using platform::DosError;
using platform::HostPath;
using platform::ShellLauncher;

// Every entry of a folder on the host, hidden ones too, name to bytes; folders as "NAME/".
using Files = Tree;

// What a move that had to copy does with its source: opened with writing denied, read to its
// end, found unwritten meanwhile, then removed through the copy's handle. 0 when it went, -1 when
// it stayed as changed or no longer under its name, else the refusal's code.
int moveOutByCopy(platform::FileServices& files, const std::string& path) {
    auto handle = files.openForReading(path, platform::ShareMode::DenyWrite);
    if (!handle)
        return codeOf(handle.error());
    char buffer[8192];
    std::expected<std::int32_t, DosError> read;
    do
        read = files._hread(*handle, buffer, sizeof buffer);
    while (read && *read > 0);
    int code = read ? 0 : codeOf(read.error());
    if (code == 0 && !files.bytesUnchangedSinceOpened(*handle))
        code = -1;
    if (code == 0) {
        const auto removed = files.removeCopiedSource(path, *handle);
        if (!removed)
            code = removed.error() == platform::SourceStays::NotAsCopied
                       ? -1
                       : codeOf(DosError::AccessDenied);
    }
    (void)files._lclose(*handle);
    return code;
}

// A file written through the services as the copy routine writes one: a replacement of the
// target, or (Way::Create) the target made or cut at once.
enum class Way { Replacement, Create };

int write(platform::FileServices& files, const std::string& path, const std::string& bytes,
          Way way) {
    auto handle = way == Way::Replacement
                      ? files.createReplacement(path, static_cast<std::int64_t>(bytes.size()))
                      : files.create(path);
    if (!handle)
        return codeOf(handle.error());
    auto written = files._hwrite(*handle, bytes.data(), static_cast<std::int32_t>(bytes.size()));
    if (!written || *written != static_cast<std::int32_t>(bytes.size())) {
        (void)files.discardReplacement(*handle);
        return written ? codeOf(DosError::DiskFull) : codeOf(written.error());
    }
    return codeOf(files._lclose(*handle));
}

// A fresh folder on the medium as drive d:, the services' start directory; the process's
// working directory, which the services move, is put back afterwards.
class MediaFixture : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        char buffer[PATH_MAX];
        if (::getcwd(buffer, sizeof buffer))
            savedDirectory_ = buffer;
        auto opened = ScratchVolume::open(ScratchVolume::Kind::Medium);
        if (!opened)
            GTEST_SKIP() << opened.error();
        volume.emplace(std::move(*opened));
        const std::string root = std::getenv("VEKO74_MEDIA_ROOT");
        services.emplace(platform::DriveTable(std::vector<platform::Drive>{
                             {'c', platform::DriveKind::Fixed, HostPath("/"), {}, {}},
                             {'d', platform::DriveKind::Removable, HostPath(root), {}, {}},
                         }),
                         HostPath(volume->folder()));
        folder = "D:" + volume->folder().substr(root.size());
        std::replace(folder.begin(), folder.end(), '/', '\\');
    }
    void TearDown() override {
        services.reset();
        volume.reset();
        if (!savedDirectory_.empty()) [[maybe_unused]]
            int ignored = ::chdir(savedDirectory_.c_str());
    }

    // The DOS path of a name in the test's folder.
    std::string dos(const std::string& name) const { return folder + "\\" + name; }

    std::optional<ScratchVolume> volume;
    std::optional<platform::DosFileSystem> services;
    std::string folder; // the test's folder as a DOS path, such as "D:\v7Ab12Cd"

private:
    std::string savedDirectory_;
};

// Each run is named after the medium it ran on.
std::string mediumName(const testing::TestParamInfo<std::string>& info) {
    return info.param;
}

struct OperationCase {
    const char* name;
    Files before;
    std::function<int(platform::FileServices&, const std::function<std::string(std::string)>&)>
        act; // the DOS code of the operation, 0 for success
    int code;
    Files after;
};

const std::string Former = "former content\r\n";
const std::string Alpha = "alpha\r\n";

const OperationCase operationCases[] = {
    {"CreateANewFile",
     {},
     [](auto& files, const auto& dos) { return write(files, dos("NEW.TXT"), Alpha, Way::Create); },
     0,
     {{"NEW.TXT", Alpha}}},
    {"CreateCutsAnExistingFile",
     {{"OLD.TXT", Former}},
     [](auto& files, const auto& dos) { return write(files, dos("OLD.TXT"), "x", Way::Create); },
     0,
     {{"OLD.TXT", "x"}}},
    {"CopyToANewName",
     {{"A.TXT", Alpha}},
     [](auto& files, const auto& dos) {
         return write(files, dos("B.TXT"), Alpha, Way::Replacement);
     },
     0,
     {{"A.TXT", Alpha}, {"B.TXT", Alpha}}},
    {"CopyOverAnExistingFile",
     {{"A.TXT", Alpha}, {"B.TXT", Former}},
     [](auto& files, const auto& dos) {
         return write(files, dos("B.TXT"), Alpha, Way::Replacement);
     },
     0,
     {{"A.TXT", Alpha}, {"B.TXT", Alpha}}},
    {"CopyIntoAFolder",
     {{"A.TXT", Alpha}, {"SUB/", ""}},
     [](auto& files, const auto& dos) {
         return write(files, dos("SUB\\A.TXT"), Alpha, Way::Replacement);
     },
     0,
     {{"A.TXT", Alpha}, {"SUB/", ""}, {"SUB/A.TXT", Alpha}}},
    {"StoppedCopyLeavesNoFile",
     {},
     [](auto& files, const auto& dos) {
         auto handle = files.createReplacement(dos("NEW.TXT"), 5);
         if (!handle)
             return codeOf(handle.error());
         (void)files._hwrite(*handle, "part", 4);
         return codeOf(files.discardReplacement(*handle));
     },
     0,
     {}},
    {"StoppedCopyKeepsTheFormerFile",
     {{"B.TXT", Former}},
     [](auto& files, const auto& dos) {
         auto handle = files.createReplacement(dos("B.TXT"), 5);
         if (!handle)
             return codeOf(handle.error());
         (void)files._hwrite(*handle, "part", 4);
         return codeOf(files.discardReplacement(*handle));
     },
     0,
     {{"B.TXT", Former}}},
    {"RenameToANewName",
     {{"A.TXT", Alpha}},
     [](auto& files, const auto& dos) { return codeOf(files.rename(dos("A.TXT"), dos("B.TXT"))); },
     0,
     {{"B.TXT", Alpha}}},
    {"RenameIntoAFolder",
     {{"A.TXT", Alpha}, {"SUB/", ""}},
     [](auto& files, const auto& dos) {
         return codeOf(files.rename(dos("A.TXT"), dos("SUB\\A.TXT")));
     },
     0,
     {{"SUB/", ""}, {"SUB/A.TXT", Alpha}}},
    {"RenameNeverReplacesAFile",
     {{"A.TXT", Alpha}, {"B.TXT", Former}},
     [](auto& files, const auto& dos) { return codeOf(files.rename(dos("A.TXT"), dos("B.TXT"))); },
     5,
     {{"A.TXT", Alpha}, {"B.TXT", Former}}},
    {"SaveANewFile",
     {},
     [](auto& files, const auto& dos) {
         auto saved = files.replaceContents(dos("NEW.TXT"), Alpha);
         return saved ? 0 : codeOf(saved.error().error);
     },
     0,
     {{"NEW.TXT", Alpha}}},
    {"SaveOverAFile",
     {{"NOTE.TXT", Former}},
     [](auto& files, const auto& dos) {
         auto saved = files.replaceContents(dos("NOTE.TXT"), Alpha);
         return saved ? 0 : codeOf(saved.error().error);
     },
     0,
     {{"NOTE.TXT", Alpha}}},
    // A medium's coarse or re-read time stamps must not keep the source of a plain move.
    {"RemoveTheSourceOfACopy",
     {{"A.TXT", Alpha}, {"B.TXT", Former}},
     [](auto& files, const auto& dos) { return moveOutByCopy(files, dos("A.TXT")); },
     0,
     {{"B.TXT", Former}}},
    {"RemoveTheSourceOfACopyJustWritten",
     {{"B.TXT", Former}},
     [](auto& files, const auto& dos) {
         const int written = write(files, dos("A.TXT"), Alpha, Way::Create);
         return written != 0 ? written : moveOutByCopy(files, dos("A.TXT"));
     },
     0,
     {{"B.TXT", Former}}},
    {"DeleteAFile",
     {{"A.TXT", Alpha}, {"B.TXT", Former}},
     [](auto& files, const auto& dos) { return codeOf(files.deleteFile(dos("A.TXT"))); },
     0,
     {{"B.TXT", Former}}},
};

class MediaOperation : public MediaFixture {};

TEST_P(MediaOperation, EveryOperationLeavesTheFilesAsItSays) {
    int number = 0;
    for (const OperationCase& row : operationCases) {
        SCOPED_TRACE(row.name);
        // Each row in a folder of its own, named as the DOS view shows it.
        const std::string rowFolder = "ROW" + std::to_string(++number);
        const std::string place = volume->path(rowFolder);
        fs::create_directory(place);
        put(place, row.before);
        const auto dos = [&](std::string name) { return this->dos(rowFolder) + "\\" + name; };

        EXPECT_EQ(row.act(*services, dos), row.code);

        const Files after = treeOf(place);
        EXPECT_EQ(after, row.after) << "they are " << describe(after);
        // What the host shows is what the services read.
        for (const auto& [name, bytes] : row.after) {
            if (name.ends_with('/'))
                continue;
            std::string dosName = name;
            std::replace(dosName.begin(), dosName.end(), '/', '\\');
            auto handle = services->openForReading(dos(dosName), platform::ShareMode::DenyNone);
            ASSERT_TRUE(handle) << name;
            std::string read(bytes.size() + 16, '\0');
            auto count = services->_hread(*handle, read.data(), static_cast<int>(read.size()));
            (void)services->_lclose(*handle);
            ASSERT_TRUE(count) << name;
            read.resize(static_cast<std::size_t>(*count));
            EXPECT_EQ(read, bytes) << name;
        }
    }
}

// A rename on a medium is the same file under its new name, so it keeps its time stamp; a copy
// is given its source's.
TEST_P(MediaOperation, RenameAndCopyKeepTheTimeStamp) {
    // An even second: FAT keeps modification times in steps of two.
    const struct timespec past[2] = {{1700000000, 0}, {1700000000, 0}};
    volume->write("A.TXT", Alpha);
    volume->write("C.TXT", "copy");
    ASSERT_EQ(::utimensat(AT_FDCWD, volume->path("A.TXT").c_str(), past, 0), 0);

    ASSERT_EQ(codeOf(services->rename(dos("A.TXT"), dos("B.TXT"))), 0);
    ASSERT_EQ(codeOf(services->copyModificationTime(dos("B.TXT"), dos("C.TXT"))), 0);

    for (const char* name : {"B.TXT", "C.TXT"}) {
        struct stat status {};
        ASSERT_EQ(::stat(volume->path(name).c_str(), &status), 0) << name;
        EXPECT_EQ(status.st_mtim.tv_sec, 1700000000) << name;
    }
    EXPECT_EQ(volume->read("B.TXT"), Alpha);
    EXPECT_EQ(volume->read("A.TXT"), "(missing)");
}

// The To field expands a destination to upper case, while the test's folder is spelt in mixed
// case ("v7Ab12Cd"). A medium that ignores case finds the folder by either spelling, and a FUSE
// driver (exfat-fuse) then keeps the two as separate files: what is written through one spelling
// must still be what every other reader of the folder's own spelling sees.
TEST_P(MediaOperation, APathInUpperCaseWritesTheEntryItsFolderLists) {
    const std::string upper = CodePage932::toUpper(folder);
    ASSERT_NE(upper, folder);
    volume->write("B.TXT", Former);
    volume->write("N.TXT", Former);

    auto host = services->hostPath(upper + "\\B.TXT");
    ASSERT_TRUE(host);
    EXPECT_EQ(host->bytes(), volume->path("B.TXT"));
    EXPECT_EQ(write(*services, upper + "\\B.TXT", Alpha, Way::Replacement), 0);
    auto saved = services->replaceContents(upper + "\\N.TXT", Alpha);
    EXPECT_TRUE(saved);

    EXPECT_EQ(volume->read("B.TXT"), Alpha);
    EXPECT_EQ(volume->read("N.TXT"), Alpha);
    EXPECT_EQ(treeOf(volume->folder()), (Files{{"B.TXT", Alpha}, {"N.TXT", Alpha}}));
}

// Whatever the medium tells of its entries' types as its folders are read (some tell nothing),
// the browser's listing gives each entry the kind the complete listing gives it.
TEST_P(MediaOperation, TheBrowsersListingTellsEachKindAsTheCompleteOne) {
    volume->write("B.TXT", Former);
    volume->write(".HIDDEN", Former);
    ASSERT_EQ(::mkdir(volume->path("SUB").c_str(), 0755), 0);
    const auto kinds = services->listEntryKinds(folder, "*.*");
    const auto complete = services->listDirectory(folder, "*.*");
    ASSERT_TRUE(kinds);
    ASSERT_TRUE(complete);
    ASSERT_EQ(kinds->size(), complete->size());
    ASSERT_EQ(kinds->size(), 3u);
    std::map<std::string, std::uint16_t> words;
    for (std::size_t i = 0; i < kinds->size(); ++i) {
        const auto& entry = (*kinds)[i];
        EXPECT_EQ(entry.name, (*complete)[i].name);
        EXPECT_EQ(entry.attributes, (*complete)[i].attributes & ~platform::FileAttributes::ReadOnly)
            << entry.name;
        words[entry.name] = entry.attributes;
    }
    EXPECT_EQ(words.at("B.TXT"), platform::FileAttributes::Archive);
    EXPECT_EQ(words.at("SUB"), platform::FileAttributes::Directory);
}

// A copy killed outright (SIGKILL) half-way over a file on the medium leaves the file as it was;
// the next save and copy of that name work, and the program's next look at the folder removes
// what the killed copy left.
TEST_P(MediaOperation, AfterAKilledCopyTheNextSaveAndCopyOfTheNameWork) {
    volume->write("B.BIN", Former);
    const std::string next(3 << 19, 'k');
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto handle =
            services->createReplacement(dos("B.BIN"), static_cast<std::int64_t>(next.size()));
        if (handle)
            static_cast<void>(services->_hwrite(*handle, next.data(), 1 << 19));
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(volume->read("B.BIN"), Former);

    const auto saved = services->replaceContents(dos("B.BIN"), Alpha);
    EXPECT_TRUE(saved) << "the save failed with " << (saved ? 0 : codeOf(saved.error().error));
    EXPECT_EQ(volume->read("B.BIN"), Alpha);
    EXPECT_EQ(write(*services, dos("B.BIN"), next, Way::Replacement), 0);
    EXPECT_TRUE(volume->read("B.BIN") == next);

    ASSERT_TRUE(services->listDirectory(folder, "*.*"));
    platform::LeftoverSweep::waitUntilSwept();
    const Files left = treeOf(volume->folder());
    EXPECT_EQ(left.size(), 1u) << describe(left);
}

// The start directory in a folder that has stood still for an hour, whose neighbour another
// program then renames to the start directory's alias, which that directory then gives up: each
// name the listing shows leads to its own folder. exfat-fuse leaves a folder's times as they were
// when an entry in it is renamed.
TEST_P(MediaOperation, AfterARenameBesideTheStartDirectoryEachListedNameLeadsToItsFolder) {
    fs::create_directory(volume->path("Long Folder B"));
    fs::create_directory(volume->path("Other"));
    volume->write("Long Folder B/IN.TXT", "B");
    volume->write("Other/IN.TXT", "A");
    const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, volume->folder().c_str(), hourAgo, 0), 0);
    const std::string root = std::getenv("VEKO74_MEDIA_ROOT");
    platform::DosFileSystem started{
        platform::DriveTable(std::vector<platform::Drive>{
            {'d', platform::DriveKind::Removable, HostPath(root), {}, {}},
        }),
        HostPath(volume->path("Long Folder B"))};
    ASSERT_TRUE(started.currentDirectory(0));

    const std::string alias = platform::DosNames::alias(HostPath("Long Folder B"));
    ASSERT_EQ(::rename(volume->path("Other").c_str(), volume->path(alias).c_str()), 0);

    auto listing = started.listDirectory(folder, "*.*");
    ASSERT_TRUE(listing);
    std::vector<std::string> read;
    for (const auto& entry : *listing) {
        if (entry.name == "IN.TXT")
            continue;
        std::string bytes = "(not opened)";
        if (auto handle = started.openForReading(folder + "\\" + entry.name + "\\IN.TXT",
                                                 platform::ShareMode::DenyNone)) {
            bytes.assign(8, '\0');
            auto count = started._hread(*handle, bytes.data(), 8);
            (void)started._lclose(*handle);
            bytes.resize(count ? static_cast<std::size_t>(*count) : 0);
        }
        read.push_back(bytes);
    }
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (std::vector<std::string>{"A", "B"}));
}

INSTANTIATE_TEST_SUITE_P(Media, MediaOperation, testing::Values(ScratchVolume::mediumKind()),
                         mediumName);

// A nearly full medium: a copy or a save that fits in the file's own place succeeds, one that
// does not fit is refused and keeps the former content.
// Whether a file holds these bytes; told in sizes and the first difference, not in full.
testing::AssertionResult sameBytes(const std::string& held, const std::string& expected) {
    if (held == expected)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < held.size() && at < expected.size() && held[at] == expected[at])
        ++at;
    return testing::AssertionFailure() << "the file holds " << held.size() << " bytes, not "
                                       << expected.size() << "; they differ from byte " << at;
}

enum class Step { Copy, Save };

struct FullCase {
    const char* name;
    std::size_t formerSize;
    std::size_t newSize;
    long long leftFree; // bytes left free once the medium is full
    Step step;
    bool fits;
};

const FullCase fullCases[] = {
    {"CopyOverAFileOfTheSameSize", 122880, 122880, 61440, Step::Copy, true},
    {"SaveOverAFileOfTheSameSize", 19200, 19200, 8192, Step::Save, true},
    {"CopyThatCannotFitKeepsTheFormerFile", 8192, 1 << 20, 8192, Step::Copy, false},
    {"SaveThatCannotFitKeepsTheFormerFile", 8192, 1 << 20, 8192, Step::Save, false},
};

class MediaNearlyFull : public MediaFixture {};

TEST_P(MediaNearlyFull, WhatFitsInTheFilesPlaceIsWrittenAndWhatDoesNotKeepsTheFormer) {
    for (const FullCase& row : fullCases) {
        SCOPED_TRACE(row.name);
        const std::string former(row.formerSize, 'o');
        const std::string next(row.newSize, 'n');
        volume->write("T.BIN", former);
        volume->fill();
        volume->leaveFree(row.leftFree);

        int code;
        if (row.step == Step::Copy) {
            code = write(*services, dos("T.BIN"), next, Way::Replacement);
        } else {
            auto saved = services->replaceContents(dos("T.BIN"), next);
            code = saved ? 0 : codeOf(saved.error().error);
        }

        if (row.fits) {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(sameBytes(volume->read("T.BIN"), next));
        } else {
            EXPECT_NE(code, 0);
            EXPECT_TRUE(sameBytes(volume->read("T.BIN"), former));
        }
        fs::remove(volume->path("~FILLER"));
        // Nothing is left beside it.
        Files left = treeOf(volume->folder());
        EXPECT_EQ(left.size(), 1u) << describe(left);
        fs::remove(volume->path("T.BIN"));
    }
}

TEST_P(MediaNearlyFull, ASaveOverAFileWithNoInodeLeftSucceeds) {
    volume->write("NOTE.TXT", Former);
    if (!volume->takeEveryInode())
        GTEST_SKIP() << GetParam() << " keeps no count of files that a test could use up";

    auto saved = services->replaceContents(dos("NOTE.TXT"), Alpha);

    EXPECT_TRUE(saved);
    EXPECT_EQ(volume->read("NOTE.TXT"), Alpha);
}

// A file that fits only in its own place, while another program fills the medium: the copy or
// save either writes all of its bytes or fails with the file still holding its former ones (the
// room is claimed before the old bytes are touched); the name always stays, nothing beside it.
TEST_P(MediaNearlyFull, AFileWrittenInPlaceWhileTheMediumFillsUpKeepsItsName) {
    using Writer = FillingWhileWritten::Writer;
    using Moment = FillingWhileWritten::Moment;
    const struct {
        Writer writer;
        Moment moment;
    } writes[] = {
        {Writer::Copy, Moment::AtTheStart}, {Writer::Copy, Moment::AfterTheFirstBytes},
        {Writer::Copy, Moment::MidWay},     {Writer::Copy, Moment::BeforeTheLastWrite},
        {Writer::Save, Moment::AtTheStart},
    };
    for (const auto& [writer, moment] : writes) {
        SCOPED_TRACE(writer == Writer::Copy ? "a copy" : "a save");
        SCOPED_TRACE(FillingWhileWritten::nameOf(moment));

        const auto outcome = FillingWhileWritten::run(*volume, *services, folder, writer, moment);

        if (moment == Moment::AtTheStart) {
            EXPECT_NE(outcome.code, 0);
        }
        EXPECT_TRUE(outcome.code == 0 ? outcome.holdsNew : outcome.holdsFormer)
            << "T.BIN holds other bytes after code " << outcome.code;
        EXPECT_EQ(outcome.names, std::vector<std::string>{"T.BIN"});
    }
}

INSTANTIATE_TEST_SUITE_P(Media, MediaNearlyFull, testing::Values(ScratchVolume::mediumKind()),
                         mediumName);

// What the run button does with a document and a program on the medium. Media that keep no
// modes show both with execute bits; a medium mounted without execution starts no program.
std::optional<std::string> waitForFile(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
}

// The recording lands beside the test, off the medium, whatever the medium allows.
std::string recordingScript(const std::string& record) {
    return "#!/bin/sh\n"
           "echo \"$(pwd -P) $*\" > '" +
           record + ".part'\nmv '" + record + ".part' '" + record + "'\n";
}

class MediaLaunch : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        if (IsSkipped())
            return;
        own.addFile("bin/xdg-open", recordingScript(own.path("OPENED")));
        ASSERT_EQ(::chmod(own.path("bin/xdg-open").c_str(), 0755), 0);
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        ::setenv("PATH", (own.path("bin") + ":" + savedPath_).c_str(), 1);
        struct statvfs medium {};
        ASSERT_EQ(::statvfs(volume->folder().c_str(), &medium), 0);
        noExecution = (medium.f_flag & ST_NOEXEC) != 0;
    }
    void TearDown() override {
        if (!savedPath_.empty())
            ::setenv("PATH", savedPath_.c_str(), 1);
        MediaFixture::TearDown();
    }

    // Writes a file on the medium and gives it execute bits where the medium keeps modes.
    void addWithExecuteBits(const std::string& name, const std::string& bytes) {
        volume->write(name, bytes);
        [[maybe_unused]] int ignored = ::chmod(volume->path(name).c_str(), 0755);
    }

    TemporaryTree own;
    bool noExecution = false;

private:
    std::string savedPath_;
};

bool noChildLeft() {
    int status;
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

// While it lives, the test takes in every process that a child of its own leaves behind (which
// would go to init otherwise: the launcher's double fork leaves the program it starts), so that
// the test can tell when all of them have ended.
class Descendants {
public:
    Descendants() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~Descendants() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    Descendants(const Descendants&) = delete;
    Descendants& operator=(const Descendants&) = delete;

    // Waits until every process started below the test has ended, each taken off the process
    // table; false when one still runs after a while.
    static bool allEnded() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            int status;
            const pid_t ended = ::waitpid(-1, &status, WNOHANG);
            if (ended == -1 && errno == ECHILD)
                return true;
            if (ended > 0)
                continue;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

TEST_P(MediaLaunch, ADocumentOpensWithTheDesktopsOpener) {
    addWithExecuteBits("DOC.TXT", "a letter\r\n");

    EXPECT_EQ(ShellLauncher::execute(*services, dos("DOC.TXT"), " ", folder, 5),
              ShellLauncher::Started);

    const auto opened = waitForFile(own.path("OPENED"));
    ASSERT_TRUE(opened) << "the opener was not started";
    EXPECT_EQ(*opened, volume->folder() + " " + volume->path("DOC.TXT") + "\n");
    EXPECT_TRUE(noChildLeft());
}

TEST_P(MediaLaunch, AProgramStartsWhereTheMediumAllowsIt) {
    addWithExecuteBits("RUN.SH", recordingScript(own.path("RAN")));
    // Where nothing may start, whatever the launcher did start comes back to the test.
    std::optional<Descendants> descendants;
    if (noExecution)
        descendants.emplace();

    const int result = ShellLauncher::execute(*services, dos("RUN.SH"), " ", folder, 5);

    if (noExecution) {
        EXPECT_EQ(result, ShellLauncher::AccessDenied);
        // A script that ran has left its record by the time it ends.
        ASSERT_TRUE(Descendants::allEnded()) << "something the launcher started still runs";
        EXPECT_FALSE(own.exists("RAN"));
        EXPECT_FALSE(own.exists("OPENED"));
    } else {
        EXPECT_EQ(result, ShellLauncher::Started);
        const auto ran = waitForFile(own.path("RAN"));
        ASSERT_TRUE(ran) << "the program did not run";
        EXPECT_EQ(*ran, volume->folder() + " \n");
        EXPECT_FALSE(own.exists("OPENED"));
    }
    EXPECT_TRUE(noChildLeft());
}

INSTANTIATE_TEST_SUITE_P(Media, MediaLaunch, testing::Values(ScratchVolume::mediumKind()),
                         mediumName);

} // namespace
