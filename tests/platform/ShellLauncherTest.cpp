/*
 * Starts real processes through ShellLauncher and checks both the returned code and what the
 * started program saw. A launch leaves no handle to wait on, so the shell scripts that serve as
 * the program and as xdg-open write a record file, which the test polls for and reads back as key
 * and value pairs. The Launch fixture builds the temporary tree and controls PATH. Its tests call
 * start with host paths, while those of the derived Execute fixture call execute with DOS names
 * that a stub of the file services resolves. PATH belongs to the whole process, so tests sharing
 * one process must not run in parallel.
 */
#include "platform/ShellLauncher.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::DosError;
using platform::HostPath;
using platform::ShellLauncher;

// What a started script or the test's xdg-open found: one "key=value" per line.
using Record = std::map<std::string, std::string>;

// Waits for a file that the started program writes in one rename, so it is whole when seen.
std::optional<Record> waitForRecord(const fs::path& file) {
    // The launch returns without waiting for the program, so the file may appear a little later.
    // Ten seconds is only the limit for a launch that never records anything; the steady clock
    // keeps it unaffected by changes of the system time. Callers assert on the result before
    // reading it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Record record;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // Only the first equals sign splits the line, so a value may contain more of them:
        // "args=a=b" gives the key "args" and the value "a=b". A line without one is dropped,
        // which means that an argument containing a line break would not come back whole.
        auto equals = line.find('=');
        if (equals != std::string::npos) {
            record[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return record;
}

// Both the program and the test's xdg-open write down where and how they were started.
std::string recordingScript(const fs::path& recordFile) {
    // The record path stands in single quotes, so it must not contain one itself. "pwd -P" gives
    // the physical directory, and "$*" joins the arguments with spaces, which is why argc and
    // first are recorded separately. Inside "$(...)", "$$" still names the script's own shell, so
    // stdin and the session are those of the started process. The session is the sixth field of
    // its stat line, a count that holds while the command name has no space. Writing to ".part"
    // and then moving it keeps a half-written record from being seen.
    return "#!/bin/sh\n"
           "out='" +
           recordFile.string() +
           "'\n"
           "{ echo \"pwd=$(pwd -P)\"; echo \"argc=$#\"; echo \"args=$*\"; echo \"first=$1\";\n"
           "  echo \"stdin=$(readlink /proc/$$/fd/0)\";\n"
           "  echo \"session=$(cut -d' ' -f6 /proc/$$/stat)\"; } > \"$out.part\"\n"
           "mv \"$out.part\" \"$out\"\n";
}

// The stream is a temporary that closes at the end of its statement, so the text is on file before
// the mode changes and before anything tries to run it; Linux refuses to execute a file still open
// for writing. Setting the mode explicitly also makes it independent of the umask.
void writeFile(const fs::path& file, const std::string& text, bool executable) {
    std::ofstream(file) << text;
    fs::permissions(file, executable ? fs::perms(0755) : fs::perms(0644));
}

// With WNOHANG, waitpid gives 0 while a child is still running and a process id for a zombie,
// which it reaps on the way. Only ECHILD means that the test process has no child at all, so both
// a lingering and an unreaped child make this false.
bool noChildLeft() {
    int status;
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

// A temporary tree: work/ (the default directory), bin/ (the test's xdg-open) and an empty
// folder for a PATH without one. PATH is restored afterwards.
class Launch : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/veko74-launch-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        // The scripts report their directory with links resolved. Without the same resolution
        // here, the comparisons with pwd would fail wherever /tmp is a symbolic link.
        root = fs::canonical(name);
        fs::create_directories(root / "work");
        fs::create_directories(root / "bin");
        fs::create_directories(root / "empty");
        program = root / "work" / "run.sh";
        writeFile(program, recordingScript(root / "program.rec"), true);
        document = root / "work" / "letter.txt";
        writeFile(document, "Dear reader\n", false);
        writeFile(root / "bin" / "xdg-open", recordingScript(root / "opener.rec"), true);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(root);
    }
    // The test's folder goes in front, so its xdg-open wins over an installed one, while the rest
    // of PATH stays because the scripts need cut, readlink and mv.
    void putOpenerOnPath() {
        setenv("PATH", ((root / "bin").string() + ":" + savedPath).c_str(), 1);
    }
    // This replaces PATH altogether, so an installed xdg-open cannot be found either. The
    // recording scripts would not find their tools under it, so it suits only launches that are
    // expected to fail.
    void leaveOpenerOffPath() { setenv("PATH", (root / "empty").string().c_str(), 1); }

    fs::path root;
    fs::path program;
    fs::path document;
    std::string savedPath;
};

TEST_F(Launch, StartsAnExecutableDetachedInTheGivenDirectory) {
    int result =
        ShellLauncher::start(HostPath(program.string()), {}, HostPath((root / "work").string()));
    // As with ShellExecute, a value above 32 means success and lower values are error codes.
    EXPECT_GT(result, 32);
    std::optional<Record> record = waitForRecord(root / "program.rec");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["pwd"], (root / "work").string());
    EXPECT_EQ((*record)["argc"], "0");
    EXPECT_EQ((*record)["stdin"], "/dev/null");
    // A session different from the test's own shows that the program was detached, so signals from
    // the test's terminal do not reach it.
    EXPECT_NE((*record)["session"], std::to_string(getsid(0)));
    // The middle child has been reaped and the program belongs to init: nothing of ours is left
    // to turn into a zombie.
    EXPECT_TRUE(noChildLeft());
}

// Each argument would change if a shell read it: "a b" would split in two, the touch would leave a
// file in work, ";" would end the command and "*" would become the names of the files there. Four
// arguments with their text unchanged, and no file called injected, rule that out.
TEST_F(Launch, HandsArgumentsOverWithoutAShell) {
    int result =
        ShellLauncher::start(HostPath(program.string()), {"a b", "$(touch injected)", ";", "*"},
                             HostPath((root / "work").string()));
    EXPECT_EQ(result, ShellLauncher::Started);
    std::optional<Record> record = waitForRecord(root / "program.rec");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["argc"], "4");
    EXPECT_EQ((*record)["first"], "a b");
    EXPECT_EQ((*record)["args"], "a b $(touch injected) ; *");
    EXPECT_FALSE(fs::exists(root / "work" / "injected"));
}

TEST_F(Launch, OpensADocumentThroughXdgOpenOnPath) {
    putOpenerOnPath();
    int result = ShellLauncher::start(HostPath(document.string()), {"ignored"},
                                      HostPath((root / "work").string()));
    EXPECT_EQ(result, ShellLauncher::Started);
    std::optional<Record> record = waitForRecord(root / "opener.rec");
    ASSERT_TRUE(record);
    // The opener gets the document and nothing else; the argument "ignored" given to start must
    // not reach it.
    EXPECT_EQ((*record)["argc"], "1");
    EXPECT_EQ((*record)["first"], document.string());
    EXPECT_EQ((*record)["pwd"], (root / "work").string());
    EXPECT_TRUE(noChildLeft());
}

// Whether a file goes to the host or to the desktop's opener depends on its bits and on how its
// content begins, never on its name: media that keep no modes show documents as programs.
enum class StartedBy { TheHost, TheOpener };

enum class Content { RecordingScript, ExecutableImage, Text };

struct WayCase {
    const char* name;
    Content content;
    // An empty string here makes an empty file when the content is Text; the other kinds do not
    // read this field.
    const char* text; // for Content::Text
    fs::perms mode;
    StartedBy expected;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as WayCase.
void PrintTo(const WayCase& row, std::ostream* out) {
    *out << row.name;
}

// The host is expected to start a file that has an execute bit and begins like a script or an ELF
// image. Near misses go to the opener: a "#" without "!", an image's first bytes cut to three, and
// an empty file. Mode 0111 is the special row, since an ordinary user cannot read how that file
// begins and it must still run. The three-byte literal is split because "E" is a hex digit and
// would otherwise be taken into the \x7f escape.
const WayCase wayCases[] = {
    {"ScriptWithAnExecuteBit", Content::RecordingScript, "", fs::perms(0755), StartedBy::TheHost},
    {"ExecutableImage", Content::ExecutableImage, "", fs::perms(0755), StartedBy::TheHost},
    {"ImageThatMayRunButNotBeRead", Content::ExecutableImage, "", fs::perms(0111),
     StartedBy::TheHost},
    {"DocumentShownWithEveryBit", Content::Text, "Dear reader\n", fs::perms(0777),
     StartedBy::TheOpener},
    {"DocumentWithTheOwnersExecuteBitOnly", Content::Text, "Dear reader\n", fs::perms(0700),
     StartedBy::TheOpener},
    {"EmptyFileWithExecuteBits", Content::Text, "", fs::perms(0777), StartedBy::TheOpener},
    {"NotesBeginningWithAHash", Content::Text, "# shopping\nmilk\n", fs::perms(0755),
     StartedBy::TheOpener},
    {"TheFirstThreeBytesOfAnImage", Content::Text,
     "\x7f"
     "EL",
     fs::perms(0755), StartedBy::TheOpener},
    {"ScriptWithoutAnExecuteBit", Content::RecordingScript, "", fs::perms(0644),
     StartedBy::TheOpener},
};

class LaunchWay : public Launch, public testing::WithParamInterface<WayCase> {};

TEST_P(LaunchWay, AFileStartsByItselfOnlyWhenTheHostCanStartIt) {
    const WayCase& row = GetParam();
    // Every row uses this one name without an extension, so differing results can come only from
    // content and mode.
    const fs::path file = root / "work" / "FILE";
    std::vector<std::string> arguments;
    switch (row.content) {
    case Content::RecordingScript:
        writeFile(file, recordingScript(root / "program.rec"), false);
        break;
    case Content::ExecutableImage:
        // The shell's own image, told to run the recording script it is given.
        fs::copy_file("/bin/sh", file);
        // A shell started without arguments would read its standard input and record nothing, so
        // it is given a script. That script needs no execute bit, because the shell only reads it.
        writeFile(root / "work" / "record.sh", recordingScript(root / "program.rec"), false);
        arguments = {(root / "work" / "record.sh").string()};
        break;
    case Content::Text:
        writeFile(file, row.text, false);
        break;
    }
    // The mode comes last because the file must first be written, and because copy_file brings
    // along the permissions of /bin/sh, which the row's mode has to replace.
    fs::permissions(file, row.mode);
    // The opener is available in the host rows too, so those show that it was passed over and not
    // merely missing.
    putOpenerOnPath();

    EXPECT_EQ(ShellLauncher::start(HostPath(file.string()), arguments,
                                   HostPath((root / "work").string())),
              ShellLauncher::Started);

    if (row.expected == StartedBy::TheHost) {
        std::optional<Record> record = waitForRecord(root / "program.rec");
        ASSERT_TRUE(record) << "the file did not run";
        EXPECT_EQ((*record)["pwd"], (root / "work").string());
        EXPECT_FALSE(fs::exists(root / "opener.rec"));
    } else {
        std::optional<Record> record = waitForRecord(root / "opener.rec");
        ASSERT_TRUE(record) << "the opener was not started";
        EXPECT_EQ((*record)["argc"], "1");
        EXPECT_EQ((*record)["first"], file.string());
        EXPECT_FALSE(fs::exists(root / "program.rec"));
    }
    EXPECT_TRUE(noChildLeft());
}

// The lambda turns each row's name into the last part of the test name, so names must be unique
// and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(ShellLauncher, LaunchWay, testing::ValuesIn(wayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Launch, ADocumentShownAsAProgramWithNoOpenerGivesNoAssociation) {
    // The execute bits make the file look startable, but its text begins like neither a script nor
    // an image. It therefore needs the opener, and PATH has none.
    writeFile(root / "work" / "NOTE.TXT", "not a program\n", true);
    leaveOpenerOffPath();
    EXPECT_EQ(ShellLauncher::start(HostPath((root / "work" / "NOTE.TXT").string()), {},
                                   HostPath((root / "work").string())),
              ShellLauncher::NoAssociation);
    EXPECT_TRUE(noChildLeft());
}

struct FailureCase {
    const char* name;
    const char* file; // below the temporary root
    const char* workingDirectory;
    bool openerOnPath;
    int expected;
};

// Rows print as their names in test listings and failures.
void PrintTo(const FailureCase& row, std::ostream* out) {
    *out << row.name;
}

// A missing file in an existing folder gives FileNotFound, whereas a missing folder gives
// PathNotFound, as does a working directory that is absent or is a plain file. A folder is opened
// like a document, so without xdg-open it gives NoAssociation too. The garbage file has the
// execute bit and the four ELF magic bytes, so it counts as a program and must fail with BadFormat
// instead of falling back to the opener.
const FailureCase failureCases[] = {
    {"MissingFile", "work/missing.txt", "work", true, ShellLauncher::FileNotFound},
    {"MissingFolderOfTheFile", "gone/letter.txt", "work", true, ShellLauncher::PathNotFound},
    {"MissingWorkingDirectory", "work/letter.txt", "gone", true, ShellLauncher::PathNotFound},
    {"WorkingDirectoryIsAFile", "work/letter.txt", "work/letter.txt", true,
     ShellLauncher::PathNotFound},
    {"NoXdgOpenForADocument", "work/letter.txt", "work", false, ShellLauncher::NoAssociation},
    {"NoXdgOpenForAFolder", "work", "work", false, ShellLauncher::NoAssociation},
    {"ExecutableOfNoKnownFormat", "work/garbage", "work", true, ShellLauncher::BadFormat},
};

class LaunchFailure : public Launch, public testing::WithParamInterface<FailureCase> {};

TEST_P(LaunchFailure, GivesTheShellsCodeAndStartsNothing) {
    // The literal is split so that the "E" does not become part of the hex escape. The file is
    // made for every row, though only one launches it.
    writeFile(root / "work" / "garbage",
              "\x7f"
              "ELF but not really",
              true);
    const FailureCase& row = GetParam();
    if (row.openerOnPath) {
        putOpenerOnPath();
    } else {
        leaveOpenerOffPath();
    }
    EXPECT_EQ(ShellLauncher::start(HostPath((root / row.file).string()), {},
                                   HostPath((root / row.workingDirectory).string())),
              row.expected);
    EXPECT_TRUE(noChildLeft());
    // Had the failed launch started the opener, its record would be there before this one's.
    putOpenerOnPath();
    // This launch uses the empty folder, which no row has as its working directory, so the
    // recorded pwd tells the two launches apart. PATH had to be put back first, since some rows
    // ran without an opener.
    ASSERT_EQ(
        ShellLauncher::start(HostPath(document.string()), {}, HostPath((root / "empty").string())),
        ShellLauncher::Started);
    std::optional<Record> record = waitForRecord(root / "opener.rec");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["pwd"], (root / "empty").string());
}

INSTANTIATE_TEST_SUITE_P(ShellLauncher, LaunchFailure, testing::ValuesIn(failureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// File services that know a few DOS names and nothing else; every other service fails.
class NamedFiles : public platform::FileServices {
public:
    // A name can map to an error as well as to a path, so a test can choose how resolving fails.
    // The transparent std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, std::expected<std::string, DosError>, std::less<>> hostPaths;
    // Lets a test tell a refusal made before any name was resolved from one made afterwards.
    int hostPathCalls = 0;

    std::expected<platform::HostPath, DosError> hostPath(std::string_view path) override {
        ++hostPathCalls;
        auto found = hostPaths.find(path);
        // An unlisted name fails as a missing file; a listed error is passed on as it stands.
        if (found == hostPaths.end())
            return std::unexpected(DosError::FileNotFound);
        if (!found->second)
            return std::unexpected(found->second.error());
        return platform::HostPath(*found->second);
    }

    std::expected<std::uint16_t, DosError> attributes(std::string_view) override {
        return std::unexpected(DosError::FileNotFound);
    }
    std::expected<platform::FileHandle, DosError> openForReading(std::string_view,
                                                                 platform::ShareMode) override {
        return std::unexpected(DosError::FileNotFound);
    }
    std::expected<platform::FileHandle, DosError> create(std::string_view) override {
        return std::unexpected(DosError::AccessDenied);
    }
    std::expected<platform::FileHandle, DosError> createReplacement(std::string_view,
                                                                    std::int64_t) override {
        return std::unexpected(DosError::AccessDenied);
    }
    std::expected<void, DosError> discardReplacement(platform::FileHandle) override {
        return std::unexpected(DosError::AccessDenied);
    }
    std::expected<std::int32_t, DosError> _hread(platform::FileHandle, void*,
                                                 std::int32_t) override {
        return std::unexpected(DosError::AccessDenied);
    }
    std::expected<std::int32_t, DosError> _hwrite(platform::FileHandle, const void*,
                                                  std::int32_t) override {
        return std::unexpected(DosError::AccessDenied);
    }
    std::expected<std::int64_t, DosError> length(platform::FileHandle) override {
        return std::unexpected(DosError::AccessDenied);
    }
    bool bytesUnchangedSinceOpened(platform::FileHandle) override { return false; }
    std::expected<void, DosError> _lclose(platform::FileHandle) override {
        return std::unexpected(DosError::AccessDenied);
    }
    std::expected<void, DosError> rename(std::string_view, std::string_view) override {
        return std::unexpected(DosError::AccessDenied);
    }
    std::expected<void, DosError> copyModificationTime(std::string_view,
                                                       std::string_view) override {
        return std::unexpected(DosError::AccessDenied);
    }
    std::expected<void, DosError> deleteFile(std::string_view) override {
        return std::unexpected(DosError::AccessDenied);
    }
    std::expected<void, DosError> removeFile(std::string_view) override {
        return std::unexpected(DosError::AccessDenied);
    }
    std::expected<void, platform::SourceStays> removeCopiedSource(std::string_view,
                                                                  platform::FileHandle) override {
        return std::unexpected(platform::SourceStays::Refused);
    }
    std::expected<void, platform::SaveFailure> replaceContents(std::string_view,
                                                               std::string_view) override {
        return std::unexpected(
            platform::SaveFailure{platform::SaveStep::Making, DosError::AccessDenied});
    }
    std::expected<void, DosError> setCurrentDirectory(std::string_view) override {
        return std::unexpected(DosError::PathNotFound);
    }
    std::expected<platform::Text, DosError> currentDirectory(char) override {
        return std::unexpected(DosError::InvalidDrive);
    }
    char currentDrive() override { return 'c'; }
    // The caller gets a real but empty object instead of null, and returnTo ignores it.
    std::unique_ptr<platform::CurrentPlaces> currentPlaces() override {
        struct None : platform::CurrentPlaces {};
        return std::make_unique<None>();
    }
    void returnTo(const platform::CurrentPlaces&) override {}
    std::expected<void, DosError> followCurrentDirectory() override {
        return std::unexpected(DosError::PathNotFound);
    }
    std::expected<std::vector<platform::DirectoryEntry>, DosError>
    listDirectory(std::string_view, std::string_view) override {
        return std::unexpected(DosError::PathNotFound);
    }
    bool isSameFile(std::string_view, std::string_view) override { return false; }
    std::vector<platform::Drive> drives() override { return {}; }
    bool isDriveReady(char) override { return false; }
    platform::Text expandPath(std::string_view path) override { return platform::Text(path); }
};

class Execute : public Launch {
protected:
    void SetUp() override {
        // The base must run first: it creates the paths used in the map and saves the PATH that
        // putOpenerOnPath extends.
        Launch::SetUp();
        // NEW.TXT resolves to a host path at which no file is ever made, so its failure has to
        // come after the lookup. An unlisted name such as NONE.TXT fails in the lookup itself.
        files.hostPaths = {
            {"C:\\WORK\\RUN.SH", program.string()},
            {"C:\\WORK\\LETTER.TXT", document.string()},
            {"C:\\WORK\\NEW.TXT", (root / "work" / "NEW.TXT").string()},
            {"C:\\WORK", (root / "work").string()},
            {"C:\\GONE\\X.TXT", std::unexpected(DosError::PathNotFound)},
            {"Q:\\X.TXT", std::unexpected(DosError::InvalidDrive)},
            {"C:\\GONE", std::unexpected(DosError::PathNotFound)},
        };
        putOpenerOnPath();
    }
    NamedFiles files;
};

TEST_F(Execute, StartsTheProgramAsTheRunButtonDoes) {
    // The run button's own call: one space for parameters, the shown directory, SW_SHOW.
    EXPECT_GT(ShellLauncher::execute(files, "C:\\WORK\\RUN.SH", " ", "C:\\WORK", 5), 32);
    std::optional<Record> record = waitForRecord(root / "program.rec");
    ASSERT_TRUE(record);
    // A lone space must give no argument at all, not one empty argument.
    EXPECT_EQ((*record)["argc"], "0");
    EXPECT_EQ((*record)["pwd"], (root / "work").string());
}

TEST_F(Execute, SplitsParametersAtWhiteSpaceAndConvertsThemToUtf8) {
    // "\x8e\xca\x90\x5e" is 写真 in code page 932; its second byte 0x5e is no separator.
    EXPECT_EQ(ShellLauncher::execute(files, "C:\\WORK\\RUN.SH", "  one\ttwo  \x8e\xca\x90\x5e ",
                                     "C:\\WORK", 0),
              ShellLauncher::Started);
    std::optional<Record> record = waitForRecord(root / "program.rec");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["argc"], "3");
    EXPECT_EQ((*record)["args"], "one two 写真");
}

TEST_F(Execute, OpensADocumentWithTheDesktopsOpener) {
    EXPECT_EQ(ShellLauncher::execute(files, "C:\\WORK\\LETTER.TXT", " ", "C:\\WORK", 5),
              ShellLauncher::Started);
    std::optional<Record> record = waitForRecord(root / "opener.rec");
    ASSERT_TRUE(record);
    // The opener receives the host path, not the DOS name that was passed in.
    EXPECT_EQ((*record)["first"], document.string());
}

struct RefusalCase {
    const char* name;
    std::string file;
    std::string parameters;
    std::string directory;
    int expected;
    bool resolves; // whether the file services are asked at all
};

// Rows print as their names in test listings and failures.
void PrintTo(const RefusalCase& row, std::ostream* out) {
    *out << row.name;
}

// The long texts are exactly 80 bytes: 8 for "C:\WORK\" plus 72, 80 alone, and 3 for "C:\" plus
// 77. These and the empty file text must be refused before any lookup. An invalid drive is
// reported as PathNotFound, the same code as a missing folder.
const RefusalCase refusalCases[] = {
    {"EmptyFileText", "", " ", "C:\\WORK", ShellLauncher::FileNotFound, false},
    {"FileTextOf80Bytes", "C:\\WORK\\" + std::string(72, 'A'), " ", "C:\\WORK",
     ShellLauncher::FileNotFound, false},
    {"ParametersOf80Bytes", "C:\\WORK\\RUN.SH", std::string(80, 'p'), "C:\\WORK",
     ShellLauncher::FileNotFound, false},
    {"DirectoryOf80Bytes", "C:\\WORK\\RUN.SH", " ", "C:\\" + std::string(77, 'D'),
     ShellLauncher::FileNotFound, false},
    {"MissingFile", "C:\\WORK\\NEW.TXT", " ", "C:\\WORK", ShellLauncher::FileNotFound, true},
    {"UnknownName", "C:\\WORK\\NONE.TXT", " ", "C:\\WORK", ShellLauncher::FileNotFound, true},
    {"MissingPathOfTheFile", "C:\\GONE\\X.TXT", " ", "C:\\WORK", ShellLauncher::PathNotFound, true},
    {"NoSuchDrive", "Q:\\X.TXT", " ", "C:\\WORK", ShellLauncher::PathNotFound, true},
    {"MissingDirectory", "C:\\WORK\\LETTER.TXT", " ", "C:\\GONE", ShellLauncher::PathNotFound,
     true},
};

class ExecuteRefusal : public Execute, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ExecuteRefusal, GivesTheShellsCodeAndStartsNothing) {
    const RefusalCase& row = GetParam();
    EXPECT_EQ(ShellLauncher::execute(files, row.file, row.parameters, row.directory, 5),
              row.expected);
    // Checked before the next launch, although start takes host paths and does not use these file
    // services.
    EXPECT_EQ(files.hostPathCalls > 0, row.resolves);
    EXPECT_TRUE(noChildLeft());
    // A second launch with its own directory serves as the marker: if the refused call had opened
    // a document, the record could show that call's directory instead of the empty folder.
    ASSERT_EQ(
        ShellLauncher::start(HostPath(document.string()), {}, HostPath((root / "empty").string())),
        ShellLauncher::Started);
    std::optional<Record> record = waitForRecord(root / "opener.rec");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["pwd"], (root / "empty").string());
    // Several rows name RUN.SH, which would have left this record had it been started.
    EXPECT_FALSE(fs::exists(root / "program.rec"));
}

INSTANTIATE_TEST_SUITE_P(ShellLauncher, ExecuteRefusal, testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the 80-byte refusals: 8 + 71 bytes for the file and 77 + 2 for the parameters
// are both 79. The only argument sits in the last two bytes, so cutting the text short by even one
// byte would change "xy".
TEST_F(Execute, TextsOf79BytesFit) {
    files.hostPaths["C:\\WORK\\" + std::string(71, 'R')] = program.string();
    std::string parameters = std::string(77, ' ') + "xy";
    EXPECT_EQ(ShellLauncher::execute(files, "C:\\WORK\\" + std::string(71, 'R'), parameters,
                                     "C:\\WORK", 5),
              ShellLauncher::Started);
    std::optional<Record> record = waitForRecord(root / "program.rec");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["args"], "xy");
}

} // namespace
