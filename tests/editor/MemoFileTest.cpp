// The editors' file operations on real files: what a read puts into the memo, what the backup and
// a save leave on disk, and the errors the user sees.
#include "editor/MemoFile.h"
#include "editor/BackupName.h"
#include "editor/EditorFiles.h"
#include "editor/Failure.h"
#include "editor/RecordingFileServices.h"
#include "platform/FileServices.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using editor::MemoFile;
using namespace std::string_literals;

namespace {

struct ConversionRow {
    const char* name;
    std::string file;
    std::string text; // the memo's text, and the backup's bytes
};

void PrintTo(const ConversionRow& row, std::ostream* out) {
    *out << row.name;
}

class ConversionTest : public testing::TestWithParam<ConversionRow> {};

// Each file's bytes show one rule; the backup written after the read holds the memo's text.
TEST_P(ConversionTest, ReadGivesConvertedTextAndBackupHoldsIt) {
    const EditorFiles files;
    files.write("T.TXT", GetParam().file);

    const platform::Text text = MemoFile::load(files.dos("T.TXT"));
    EXPECT_EQ(text, GetParam().text);

    MemoFile::writeBackup(files.dos("T.TXT"), text);
    EXPECT_EQ(files.read("T.BAK"), GetParam().text);
    EXPECT_EQ(files.read("T.TXT"), GetParam().file) << "the file read stays as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ConversionTest,
    testing::Values(ConversionRow{"LineFeeds", "one\ntwo\n", "one\r\ntwo\r\n"},
                    ConversionRow{"CarriageReturns", "one\rtwo\r", "one\r\ntwo\r\n"},
                    ConversionRow{"CarriageReturnLineFeeds", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
                    ConversionRow{"CrCrLfIsTwoBreaks", "A\r\r\nB", "A\r\n\r\nB"},
                    ConversionRow{"LfCrIsTwoBreaks", "A\n\rB", "A\r\n\r\nB"},
                    ConversionRow{"ZeroByteEndsText", "abc\0def\nghi"s, "abc"},
                    ConversionRow{"LeadingZeroByte", "\0abc"s, ""},
                    ConversionRow{"EcLfDropped", "ab\xEC\ncd", "abcd"},
                    ConversionRow{"EcCrLfKept", "ab\xEC\r\ncd", "ab\xEC\r\ncd"},
                    ConversionRow{"FinalEcKept", "ab\xEC", "ab\xEC"},
                    ConversionRow{"EcBeforeEcLf", "\xEC\xEC\nx", "\xECx"},
                    ConversionRow{"SecondByteEcTakesLf", "\x88\xEC\nX", "\x88X"},
                    ConversionRow{"EndOfFileMarkIsText",
                                  "a\x1A"
                                  "b\n",
                                  "a\x1A"
                                  "b\r\n"},
                    ConversionRow{"NoFinalBreak", "last", "last"},
                    ConversionRow{"EmptyFile", "", ""}),
    [](const testing::TestParamInfo<ConversionRow>& info) { return info.param.name; });

TEST(MemoFileLimits, LargestFileIsReadWholeAndOneByteMoreIsRefused) {
    const EditorFiles files;
    // Only line feeds: the converted text is the longest there can be, 65516 bytes.
    files.write("MAX.TXT", std::string(32758, '\n'));
    files.write("OVER.TXT", std::string(32759, 'x'));

    std::string longest;
    for (int i = 0; i < 32758; ++i)
        longest += "\r\n";
    EXPECT_EQ(MemoFile::load(files.dos("MAX.TXT")), longest);
    EXPECT_EQ(failureOf([&] { MemoFile::load(files.dos("OVER.TXT")); }), tooLongFailure());
}

TEST(MemoFileLimits, CrLfTextOfEveryByteComesBackByteForByte) {
    const EditorFiles files;
    std::string bytes =
        "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x4C\x83\x58\x83\x67\r\n"; // 日本語テキスト
    for (int value = 1; value < 256; ++value)
        if (value != '\r' && value != '\n')
            bytes += static_cast<char>(value);
    bytes += "\r\n\x82\xA0\x81\x40"
             "end\r\n";
    files.write("ALL.TXT", bytes);

    const platform::Text text = MemoFile::load(files.dos("ALL.TXT"));
    EXPECT_EQ(text, bytes);
    MemoFile::writeBackup(files.dos("ALL.TXT"), text);
    EXPECT_EQ(files.read("ALL.BAK"), bytes);
    MemoFile::save(files.dos("ALL.TXT"), text);
    EXPECT_EQ(files.read("ALL.TXT"), bytes);
}

// Names a read cannot open, and what the user is told; each leaves no handle open.
struct OpenFailureRow {
    const char* name;
    std::function<platform::Text(const EditorFiles&)> prepare; // gives the name to read
};

void PrintTo(const OpenFailureRow& row, std::ostream* out) {
    *out << row.name;
}

class OpenFailureTest : public testing::TestWithParam<OpenFailureRow> {};

TEST_P(OpenFailureTest, ReadFailsWithOpenErrorNamingTheFile) {
    const EditorFiles files;
    const platform::Text name = GetParam().prepare(files);
    const RecordingFileServices recording;

    EXPECT_EQ(failureOf([&] { MemoFile::load(name); }), openFailure(name));
    EXPECT_EQ(recording.opens.size(), static_cast<std::size_t>(recording.closes));
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpenFailureTest,
    testing::Values(
        OpenFailureRow{"Missing", [](const EditorFiles& f) { return f.dos("NONE.TXT"); }},
        OpenFailureRow{"MissingDirectory",
                       [](const EditorFiles& f) { return f.dos("NODIR/A.TXT"); }},
        OpenFailureRow{"Empty", [](const EditorFiles&) { return platform::Text(); }},
        OpenFailureRow{"WildcardsNotExpanded",
                       [](const EditorFiles& f) {
                           f.write("A.TXT", "a");
                           f.setCurrent();
                           return platform::Text("*.*");
                       }},
        OpenFailureRow{"Directory",
                       [](const EditorFiles& f) {
                           f.makeDirectory("SUB");
                           return f.dos("SUB");
                       }},
        OpenFailureRow{"Fifo",
                       [](const EditorFiles& f) {
                           f.makeFifo("PIPE");
                           return f.dos("PIPE");
                       }},
        OpenFailureRow{"DeviceFile",
                       [](const EditorFiles&) { return platform::Text("C:\\dev\\zero"); }},
        OpenFailureRow{"NameOver79BytesNotCut",
                       [](const EditorFiles& f) {
                           // The first 79 bytes name an existing file; the name is refused whole.
                           const platform::Text short79 = f.dosPathOfLength(79);
                           f.write(f.relative(short79), "short");
                           f.write(f.relative(short79 + "T"), "long");
                           return short79 + "T";
                       }}),
    [](const testing::TestParamInfo<OpenFailureRow>& info) { return info.param.name; });

TEST(MemoFileOpenFailures, EmptyNameShowsTwoSpaces) {
    EXPECT_EQ(failureOf([] { MemoFile::load(""); }).message, cp932(u"ファイル  は開けません"));
    EXPECT_EQ(failureOf([] { MemoFile::save("", "x"); }).message,
              cp932(u"ファイル  を作成できません"));
}

TEST(MemoFileRead, OneUnlockedOpenOneReadRequestAndTheFileClosedOnEveryPath) {
    const EditorFiles files;
    files.write("A.TXT", std::string(1000, 'a'));
    files.write("BIG.TXT", std::string(32759, 'b'));

    {
        const RecordingFileServices recording;
        MemoFile::load(files.dos("A.TXT"));
        EXPECT_EQ(recording.opens, std::vector{platform::ShareMode::DenyNone});
        EXPECT_EQ(recording.readRequests, std::vector<std::int32_t>{1000});
        EXPECT_EQ(recording.closes, 1);
    }
    {
        const RecordingFileServices recording;
        EXPECT_EQ(failureOf([&] { MemoFile::load(files.dos("BIG.TXT")); }), tooLongFailure());
        EXPECT_TRUE(recording.readRequests.empty());
        EXPECT_EQ(recording.closes, 1);
    }
    {
        RecordingFileServices recording;
        recording.failReadWith = platform::DosError::AccessDenied;
        const Failure failure = failureOf([&] { MemoFile::load(files.dos("A.TXT")); });
        EXPECT_EQ(failure.kind, "EFReadError");
        EXPECT_EQ(failure.message,
                  cp932(u"ファイル ") + files.dos("A.TXT") + cp932(u" を読み込めません"));
        EXPECT_EQ(recording.closes, 1);
    }
    {
        RecordingFileServices recording;
        recording.failLengthWith = platform::DosError::AccessDenied;
        EXPECT_EQ(failureOf([&] { MemoFile::load(files.dos("A.TXT")); }).kind, "EFReadError");
        EXPECT_EQ(recording.closes, 1);
    }
}

TEST(MemoFileRead, ReadsAFileAnotherOpeningHoldsWithWritingDenied) {
    const EditorFiles files;
    files.write("HELD.TXT", "held\n");
    auto& services = platform::fileServices();
    const auto held =
        services.openForReading(files.dos("HELD.TXT"), platform::ShareMode::DenyWrite);
    ASSERT_TRUE(held);

    EXPECT_EQ(MemoFile::load(files.dos("HELD.TXT")), "held\r\n");
    (void)services._lclose(*held);
}

struct SaveRow {
    const char* name;
    std::optional<std::string> former;
    std::string text;
};

void PrintTo(const SaveRow& row, std::ostream* out) {
    *out << row.name;
}

class SaveTest : public testing::TestWithParam<SaveRow> {};

TEST_P(SaveTest, WritesExactlyTheTextInOneRequest) {
    const EditorFiles files;
    if (GetParam().former)
        files.write("S.TXT", *GetParam().former);
    const RecordingFileServices recording;

    MemoFile::save(files.dos("S.TXT"), GetParam().text);

    EXPECT_EQ(files.read("S.TXT"), GetParam().text);
    EXPECT_EQ(recording.replacedContents, std::vector{GetParam().text});
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveTest,
    testing::Values(SaveRow{"NewFile", std::nullopt, "new\r\ntext\r\n"},
                    SaveRow{"LongerFileCut", "a much longer former content\r\n", "short"},
                    SaveRow{"EmptyTextGivesEmptyFile", "former", ""},
                    SaveRow{"UntouchedSecondMemo", std::nullopt, "Memo2\r\n"},
                    SaveRow{"NoConversionOfLoneBreaks", std::nullopt, "a\nb\rc\0d"s}),
    [](const testing::TestParamInfo<SaveRow>& info) { return info.param.name; });

// Names a save cannot create; an existing file keeps its content.
struct CreateFailureRow {
    const char* name;
    std::function<platform::Text(const EditorFiles&)> prepare;
};

void PrintTo(const CreateFailureRow& row, std::ostream* out) {
    *out << row.name;
}

class CreateFailureTest : public testing::TestWithParam<CreateFailureRow> {};

TEST_P(CreateFailureTest, SaveFailsWithCreateErrorNamingTheFile) {
    const EditorFiles files;
    const platform::Text name = GetParam().prepare(files);

    EXPECT_EQ(failureOf([&] { MemoFile::save(name, "new text"); }), createFailure(name));
    if (files.exists("KEPT.TXT")) {
        EXPECT_EQ(files.read("KEPT.TXT"), "former");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, CreateFailureTest,
    testing::Values(CreateFailureRow{"ReadOnlyFile",
                                     [](const EditorFiles& f) {
                                         f.write("KEPT.TXT", "former");
                                         f.makeReadOnly("KEPT.TXT");
                                         return f.dos("KEPT.TXT");
                                     }},
                    CreateFailureRow{"Empty", [](const EditorFiles&) { return platform::Text(); }},
                    CreateFailureRow{"Wildcards",
                                     [](const EditorFiles& f) { return f.dos("*.*"); }},
                    CreateFailureRow{"Directory",
                                     [](const EditorFiles& f) {
                                         f.makeDirectory("SUB");
                                         return f.dos("SUB");
                                     }},
                    CreateFailureRow{"MissingDirectory",
                                     [](const EditorFiles& f) { return f.dos("NODIR/A.TXT"); }},
                    CreateFailureRow{"Fifo",
                                     [](const EditorFiles& f) {
                                         f.makeFifo("PIPE");
                                         return f.dos("PIPE");
                                     }},
                    CreateFailureRow{"NameOver79BytesNotCut",
                                     [](const EditorFiles& f) {
                                         const platform::Text short79 = f.dosPathOfLength(79);
                                         f.write(f.relative(short79), "former");
                                         std::filesystem::copy_file(f.host(f.relative(short79)),
                                                                    f.host("KEPT.TXT"));
                                         return short79 + "T";
                                     }}),
    [](const testing::TestParamInfo<CreateFailureRow>& info) { return info.param.name; });

TEST(MemoFileSave, NameOver79BytesLeavesTheFileOfItsFirst79Bytes) {
    const EditorFiles files;
    const platform::Text short79 = files.dosPathOfLength(79);
    files.write(files.relative(short79), "former");

    EXPECT_EQ(failureOf([&] { MemoFile::save(short79 + "T", "new"); }),
              createFailure(short79 + "T"));
    EXPECT_EQ(files.read(files.relative(short79)), "former");
    EXPECT_FALSE(files.exists(files.relative(short79 + "T")));
}

// A full disk: the child process may write files of 16 bytes at most, so the new text cannot be
// written whole. The former content stays and the error names the file.
TEST(MemoFileSave, FullDiskKeepsFormerContentAndReportsTheWriteError) {
    const EditorFiles files;
    files.write("FULL.TXT", "former content");
    const platform::Text name = files.dos("FULL.TXT");
    const Failure expected = writeFailure(name);
    (void)platform::fileServices(); // built before the fork

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        const Failure failure = failureOf([&] { MemoFile::save(name, std::string(4096, 'n')); });
        _exit(failure == expected ? 0 : (failure.kind == "none" ? 2 : 1));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another error, 2: reported as success";
    EXPECT_EQ(files.read("FULL.TXT"), "former content");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(files.host()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "nothing is left beside the file";
}

struct BackupNameRow {
    const char* name;
    std::string fileName;
    std::string backup;
};

void PrintTo(const BackupNameRow& row, std::ostream* out) {
    *out << row.name;
}

class BackupNameTest : public testing::TestWithParam<BackupNameRow> {};

TEST_P(BackupNameTest, FormsTheBackupName) {
    EXPECT_EQ(editor::backupName(GetParam().fileName), GetParam().backup);
}

INSTANTIATE_TEST_SUITE_P(
    Names, BackupNameTest,
    testing::Values(
        BackupNameRow{"Extension", "C:\\TEXT\\MEMO.TXT", "C:\\TEXT\\MEMO.BAK"},
        BackupNameRow{"LettersKept", "c:\\text\\memo.txt", "c:\\text\\memo.BAK"},
        BackupNameRow{"NoExtension", "C:\\TEXT\\README", "C:\\TEXT\\README.BAK"},
        BackupNameRow{"DotInDirectory", "C:\\V1.0\\README", "C:\\V1.0\\README.BAK"},
        BackupNameRow{"LastDotOnly", "A.B.C", "A.B.BAK"},
        BackupNameRow{"TrailingDot", "NAME.", "NAME.BAK"},
        BackupNameRow{"DriveOnly", "C:NAME", "C:NAME.BAK"},
        BackupNameRow{"DotBeforeDrive", "X.Y:NAME", "X.Y:NAME.BAK"},
        BackupNameRow{"Empty", "", ".BAK"},
        // ソ is 0x83 0x5C: its second byte is not a backslash, so the dot before it is the last.
        BackupNameRow{"SecondByteBackslash", "A.\x83\x5C", "A.BAK"},
        BackupNameRow{"SecondByteBackslashAfterPath", "C:\\DIR\\MEMO.\x95\x5C",
                      "C:\\DIR\\MEMO.BAK"},
        BackupNameRow{"CutTo255", std::string(253, 'A'), std::string(253, 'A') + ".B"}),
    [](const testing::TestParamInfo<BackupNameRow>& info) { return info.param.name; });

// A backup name that leads to the file just read writes nothing: the file keeps its own bytes
// (line feeds here) instead of being overwritten with its converted text.
struct SameFileRow {
    const char* name;
    const char* readName;
    std::function<void(const EditorFiles&)> prepare;
};

void PrintTo(const SameFileRow& row, std::ostream* out) {
    *out << row.name;
}

class BackupOfSameFileTest : public testing::TestWithParam<SameFileRow> {};

TEST_P(BackupOfSameFileTest, WritesNoBackupOverTheFileRead) {
    const EditorFiles files;
    GetParam().prepare(files);
    const platform::Text name = files.dos(GetParam().readName);

    const platform::Text text = MemoFile::load(name);
    EXPECT_EQ(text, "one\r\ntwo\r\n");
    MemoFile::writeBackup(name, text);
    EXPECT_EQ(files.read(GetParam().readName), "one\ntwo\n");
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, BackupOfSameFileTest,
    testing::Values(SameFileRow{"ReadingTheBackupItself", "X.BAK",
                                [](const EditorFiles& f) { f.write("X.BAK", "one\ntwo\n"); }},
                    SameFileRow{"OtherCase", "x.bak",
                                [](const EditorFiles& f) { f.write("X.BAK", "one\ntwo\n"); }},
                    SameFileRow{"BackupIsALinkToTheFile", "DATA",
                                [](const EditorFiles& f) {
                                    f.write("DATA", "one\ntwo\n");
                                    std::filesystem::create_symlink(f.host("DATA"),
                                                                    f.host("DATA.BAK"));
                                }},
                    SameFileRow{"BackupIsAHardLinkToTheFile", "DATA.TXT",
                                [](const EditorFiles& f) {
                                    f.write("DATA.TXT", "one\ntwo\n");
                                    std::filesystem::create_hard_link(f.host("DATA.TXT"),
                                                                      f.host("DATA.BAK"));
                                }}),
    [](const testing::TestParamInfo<SameFileRow>& info) { return info.param.name; });

TEST(MemoFileBackup, ReadOnlyOlderBackupIsNamedInTheCreateError) {
    const EditorFiles files;
    files.write("R.TXT", "new\n");
    files.write("R.BAK", "older");
    files.makeReadOnly("R.BAK");
    const platform::Text text = MemoFile::load(files.dos("R.TXT"));

    EXPECT_EQ(failureOf([&] { MemoFile::writeBackup(files.dos("R.TXT"), text); }),
              createFailure(files.dos("R.BAK")));
    EXPECT_EQ(files.read("R.BAK"), "older");
}

TEST(MemoFileBackup, OlderBackupIsOverwritten) {
    const EditorFiles files;
    files.write("R.TXT", "new\n");
    files.write("R.BAK", "a much longer older backup");

    MemoFile::writeBackup(files.dos("R.TXT"), MemoFile::load(files.dos("R.TXT")));
    EXPECT_EQ(files.read("R.BAK"), "new\r\n");
}

} // namespace
