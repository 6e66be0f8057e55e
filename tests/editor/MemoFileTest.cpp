// The editors' file operations on real files: what a read puts into the memo, what the backup and
// a save leave on disk, and the errors the user sees.
#include "editor/MemoFile.h"
#include "editor/BackupName.h"
#include "editor/EditorFiles.h"
#include "editor/Failure.h"
#include "editor/OpensReadsAndSavesRecorder.h"
#include "platform/FileServices.h"
#include "support/ExpectedMessages.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using editor::MemoFile;
using namespace std::string_literals;

namespace {

// Runs load, writeBackup and save of MemoFile on files made through EditorFiles, then compares the
// text returned, the bytes left on disk and the failure raised. Table tests share one shape: a row
// struct feeds a parameterized fixture, one test body takes each row, and the instantiation names
// the test after the row. Where failure matters, failureOf turns the exception into a Failure
// value, so class and message are compared together. A recorder, made after the files are set up,
// shows how the call used the file services: its opens, read requests, closes and replaced
// contents.
struct ConversionRow {
    const char* name;
    // Contents that hold a zero byte are written with the s suffix, because a plain literal would
    // end at that byte when it becomes a string.
    std::string file;
    std::string text; // the memo's text, and the backup's bytes
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing row would be printed
// as a dump of the object's raw bytes.
void PrintTo(const ConversionRow& row, std::ostream* out) {
    *out << row.name;
}

class ConversionTest : public testing::TestWithParam<ConversionRow> {};

// Each file's bytes show one rule; the backup written after the read holds the memo's text.
TEST_P(ConversionTest, ReadGivesConvertedTextAndBackupHoldsIt) {
    EditorFiles files;
    files.addFile("T.TXT", GetParam().file);

    const platform::Text text = MemoFile::load(files.dos("T.TXT"));
    EXPECT_EQ(text, GetParam().text);

    // Takes the name of the file that was read, not of the backup: T.TXT leads to T.BAK. The text
    // goes in already converted.
    MemoFile::writeBackup(files.dos("T.TXT"), text);
    EXPECT_EQ(files.read("T.BAK"), GetParam().text);
    EXPECT_EQ(files.read("T.TXT"), GetParam().file) << "the file read stays as it was";
}

// A lone CR or LF becomes CR LF, while an existing CR LF stays one break. So A CR CR LF B gives
// two breaks: the first CR stands alone, the second pairs with the LF. A 0xEC directly before LF
// vanishes together with it, and the rule looks at bytes, not characters: in 0x88 0xEC LF X the
// 0xEC goes although it could be a second byte, leaving 0x88 X. The lambda's result becomes part
// of the test's name, so row names must be unique and free of spaces and punctuation.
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

// The limit applies to the length of the file, not of the converted text: 32758 line feeds pass
// although they double to 65516 bytes.
TEST(MemoFileLimits, LargestFileIsReadWholeAndOneByteMoreIsRefused) {
    EditorFiles files;
    // Only line feeds: the converted text is the longest there can be, 65516 bytes.
    files.addFile("MAX.TXT", std::string(32758, '\n'));
    // These letters would not grow in conversion, so the refusal can come from nothing but the
    // file's 32759 bytes.
    files.addFile("OVER.TXT", std::string(32759, 'x'));

    std::string longest;
    for (int i = 0; i < 32758; ++i)
        longest += "\r\n";
    EXPECT_EQ(MemoFile::load(files.dos("MAX.TXT")), longest);
    EXPECT_EQ(failureOf([&] { MemoFile::load(files.dos("OVER.TXT")); }), tooLongFailure());
}

// The text already has CR LF breaks, so reading must change nothing, and the backup and the save
// must both give the same bytes back.
TEST(MemoFileLimits, CrLfTextOfEveryByteComesBackByteForByte) {
    EditorFiles files;
    std::string bytes =
        "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x4C\x83\x58\x83\x67\r\n"; // 日本語テキスト
    // Zero is left out because it ends the text, CR and LF because each alone would be turned into
    // a full break. 0xEC is harmless here: 0xED follows it, not a line feed.
    for (int value = 1; value < 256; ++value)
        if (value != '\r' && value != '\n')
            bytes += static_cast<char>(value);
    // The literal is split after \x40 because the escape would otherwise take in the "e" of "end"
    // as a further hex digit.
    bytes += "\r\n\x82\xA0\x81\x40"
             "end\r\n";
    files.addFile("ALL.TXT", bytes);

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
    std::function<platform::Text(EditorFiles&)> prepare; // gives the name to read
};

void PrintTo(const OpenFailureRow& row, std::ostream* out) {
    *out << row.name;
}

class OpenFailureTest : public testing::TestWithParam<OpenFailureRow> {};

TEST_P(OpenFailureTest, ReadFailsWithOpenErrorNamingTheFile) {
    EditorFiles files;
    const platform::Text name = GetParam().prepare(files);
    // Made after prepare, so that the counts below belong to the load.
    const OpensReadsAndSavesRecorder recording;

    EXPECT_EQ(failureOf([&] { MemoFile::load(name); }), openFailure(name));
    // Equal counts hold both when the name is refused before an open and when a handle was given
    // and then closed.
    EXPECT_EQ(recording.opens.size(), static_cast<std::size_t>(recording.closes));
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpenFailureTest,
    testing::Values(
        OpenFailureRow{"Missing", [](EditorFiles& f) { return f.dos("NONE.TXT"); }},
        OpenFailureRow{"MissingDirectory", [](EditorFiles& f) { return f.dos("NODIR/A.TXT"); }},
        OpenFailureRow{"Empty", [](EditorFiles&) { return platform::Text(); }},
        OpenFailureRow{"WildcardsNotExpanded",
                       [](EditorFiles& f) {
                           // With a file present and its folder current, an expanded pattern would
                           // find something to read. The open error shows that the pattern is
                           // taken literally.
                           f.addFile("A.TXT", "a");
                           f.setCurrent();
                           return platform::Text("*.*");
                       }},
        OpenFailureRow{"Directory",
                       [](EditorFiles& f) {
                           // POSIX lets a directory be opened for reading, so a successful open
                           // alone does not show that the name is a readable file.
                           f.addFolder("SUB");
                           return f.dos("SUB");
                       }},
        OpenFailureRow{"Fifo",
                       [](EditorFiles& f) {
                           // A plain blocking open of a FIFO for reading waits until a writer
                           // comes, so a load that tried it would hang here instead of failing.
                           f.addFifo("PIPE");
                           return f.dos("PIPE");
                       }},
        OpenFailureRow{"DeviceFile", [](EditorFiles&) { return platform::Text("C:\\dev\\zero"); }},
        OpenFailureRow{"NameOver79BytesNotCut",
                       [](EditorFiles& f) {
                           // The first 79 bytes name an existing file; the name is refused whole.
                           const platform::Text short79 = f.dosPathOfLength(79);
                           f.addFile(f.relative(short79), "short");
                           // Both files exist, so a name cut to 79 bytes would load "short" and
                           // one accepted at 80 bytes would load "long". Neither would give the
                           // expected error.
                           f.addFile(f.relative(short79 + "T"), "long");
                           return short79 + "T";
                       }}),
    [](const testing::TestParamInfo<OpenFailureRow>& info) { return info.param.name; });

// The message has a space on each side of the name. With an empty name the two spaces meet, and
// they must not be merged or trimmed.
TEST(MemoFileOpenFailures, EmptyNameShowsTwoSpaces) {
    EXPECT_EQ(failureOf([] { MemoFile::load(""); }).message, cp932(u"ファイル  は開けません"));
    EXPECT_EQ(failureOf([] { MemoFile::save("", "x"); }).message,
              cp932(u"ファイル  を作成できません"));
}

TEST(MemoFileRead, OneUnlockedOpenOneReadRequestAndTheFileClosedOnEveryPath) {
    EditorFiles files;
    files.addFile("A.TXT", std::string(1000, 'a'));
    files.addFile("BIG.TXT", std::string(32759, 'b'));

    {
        // Each case has a recorder in a block of its own, so its counts start afresh and it is
        // gone before the next one is made.
        const OpensReadsAndSavesRecorder recording;
        MemoFile::load(files.dos("A.TXT"));
        EXPECT_EQ(recording.opens, std::vector{platform::ShareMode::DenyNone});
        // One request for exactly the file's 1000 bytes: the length is found first and the content
        // is not fetched in pieces.
        EXPECT_EQ(recording.readRequests, std::vector<std::int32_t>{1000});
        EXPECT_EQ(recording.closes, 1);
    }
    {
        const OpensReadsAndSavesRecorder recording;
        EXPECT_EQ(failureOf([&] { MemoFile::load(files.dos("BIG.TXT")); }), tooLongFailure());
        // The length alone decides the refusal, before a byte is asked for, yet the file is
        // already open then and must still be closed.
        EXPECT_TRUE(recording.readRequests.empty());
        EXPECT_EQ(recording.closes, 1);
    }
    {
        OpensReadsAndSavesRecorder recording;
        // Makes the read fail after a successful open, the path on which a handle is most easily
        // left open.
        recording.failReadWith = platform::DosError::AccessDenied;
        const Failure failure = failureOf([&] { MemoFile::load(files.dos("A.TXT")); });
        EXPECT_EQ(failure.kind, "EFReadError");
        EXPECT_EQ(failure.message, readError(files.dos("A.TXT")));
        EXPECT_EQ(recording.closes, 1);
    }
    {
        OpensReadsAndSavesRecorder recording;
        // A length that cannot be found counts as a read error, not an open error, since the file
        // was opened by then.
        recording.failLengthWith = platform::DosError::AccessDenied;
        EXPECT_EQ(failureOf([&] { MemoFile::load(files.dos("A.TXT")); }).kind, "EFReadError");
        EXPECT_EQ(recording.closes, 1);
    }
}

// The other handle denies writing, not reading, so a load that reads and itself denies nothing
// does not conflict with it.
TEST(MemoFileRead, ReadsAFileAnotherOpeningHoldsWithWritingDenied) {
    EditorFiles files;
    files.addFile("HELD.TXT", "held\n");
    auto& services = platform::fileServicesSeam.get();
    const auto held =
        services.openForReading(files.dos("HELD.TXT"), platform::ShareMode::DenyWrite);
    // Without the held handle the test would prove nothing, and the close below would dereference
    // an empty result.
    ASSERT_TRUE(held);

    EXPECT_EQ(MemoFile::load(files.dos("HELD.TXT")), "held\r\n");
    (void)services._lclose(*held);
}

struct SaveRow {
    const char* name;
    // No value means that the file does not exist before the save, which differs from an existing
    // file with empty content.
    std::optional<std::string> former;
    std::string text;
};

void PrintTo(const SaveRow& row, std::ostream* out) {
    *out << row.name;
}

class SaveTest : public testing::TestWithParam<SaveRow> {};

TEST_P(SaveTest, WritesExactlyTheTextInOneRequest) {
    EditorFiles files;
    if (GetParam().former)
        files.addFile("S.TXT", *GetParam().former);
    const OpensReadsAndSavesRecorder recording;

    MemoFile::save(files.dos("S.TXT"), GetParam().text);

    EXPECT_EQ(files.read("S.TXT"), GetParam().text);
    // A list of one entry: the whole text went out in a single replacement, the empty text
    // included.
    EXPECT_EQ(recording.replacedContents, std::vector{GetParam().text});
}

// Saving converts nothing, unlike loading: the last row's seven bytes, with a lone LF, a lone CR
// and a zero byte, must arrive unchanged. LongerFileCut puts 5 bytes over a longer file, so a
// missing cut would leave the old tail behind.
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
    // Sets up the files and gives the name to save under. A row that names its file KEPT.TXT also
    // gets the content check in the test body.
    std::function<platform::Text(EditorFiles&)> prepare;
};

void PrintTo(const CreateFailureRow& row, std::ostream* out) {
    *out << row.name;
}

class CreateFailureTest : public testing::TestWithParam<CreateFailureRow> {};

TEST_P(CreateFailureTest, SaveFailsWithCreateErrorNamingTheFile) {
    EditorFiles files;
    const platform::Text name = GetParam().prepare(files);

    EXPECT_EQ(failureOf([&] { MemoFile::save(name, "new text"); }), createFailure(name));
    // Just the read-only row makes this file, so the other rows pass over the check.
    if (files.exists("KEPT.TXT")) {
        EXPECT_EQ(files.read("KEPT.TXT"), "former");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, CreateFailureTest,
    testing::Values(CreateFailureRow{"ReadOnlyFile",
                                     [](EditorFiles& f) {
                                         f.addFile("KEPT.TXT", "former");
                                         // Comes after addFile, because the content has to be in
                                         // place before the file is protected.
                                         f.setReadOnly("KEPT.TXT");
                                         return f.dos("KEPT.TXT");
                                     }},
                    CreateFailureRow{"Empty", [](EditorFiles&) { return platform::Text(); }},
                    CreateFailureRow{"Wildcards", [](EditorFiles& f) { return f.dos("*.*"); }},
                    CreateFailureRow{"Directory",
                                     [](EditorFiles& f) {
                                         f.addFolder("SUB");
                                         return f.dos("SUB");
                                     }},
                    CreateFailureRow{"MissingDirectory",
                                     [](EditorFiles& f) { return f.dos("NODIR/A.TXT"); }},
                    CreateFailureRow{"Fifo",
                                     [](EditorFiles& f) {
                                         // A plain blocking open of a FIFO for writing waits for a
                                         // reader, so a save that tried it would hang.
                                         f.addFifo("PIPE");
                                         return f.dos("PIPE");
                                     }},
                    CreateFailureRow{"NameOver79BytesNotCut",
                                     [](EditorFiles& f) {
                                         const platform::Text short79 = f.dosPathOfLength(79);
                                         // Gives a cut name a file it could overwrite, so cutting
                                         // would show up as a save without an error.
                                         f.addFile(f.relative(short79), "former");
                                         return short79 + "T";
                                     }}),
    [](const testing::TestParamInfo<CreateFailureRow>& info) { return info.param.name; });

// Complements the table row, which checks the error alone: the refused name must neither overwrite
// the 79-byte file nor create one of 80 bytes.
TEST(MemoFileSave, NameOver79BytesLeavesTheFileOfItsFirst79Bytes) {
    EditorFiles files;
    const platform::Text short79 = files.dosPathOfLength(79);
    files.addFile(files.relative(short79), "former");

    EXPECT_EQ(failureOf([&] { MemoFile::save(short79 + "T", "new"); }),
              createFailure(short79 + "T"));
    EXPECT_EQ(files.read(files.relative(short79)), "former");
    EXPECT_FALSE(files.exists(files.relative(short79 + "T")));
}

// A full disk: the child process may write files of 16 bytes at most, so the new text cannot be
// written whole. The former content stays and the error names the file.
TEST(MemoFileSave, FullDiskKeepsFormerContentAndReportsTheWriteError) {
    EditorFiles files;
    files.addFile("FULL.TXT", "former content");
    const platform::Text name = files.dos("FULL.TXT");
    // Built before the fork, so the child has just the save and a comparison left to do under its
    // limit.
    const Failure expected = writeFailure(name);
    (void)platform::fileServicesSeam.get(); // built before the fork

    // The file size limit holds for the whole process, and an ordinary process cannot raise a
    // lowered hard limit again. Setting it in a child keeps it away from the other tests.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The 14 bytes of the former content fit within 16, the 4096 new ones do not.
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        const Failure failure = failureOf([&] { MemoFile::save(name, std::string(4096, 'n')); });
        // The exit status is the child's way to report, since a failed expectation there would not
        // reach the parent. _exit skips the exit handlers inherited from the parent and keeps the
        // child from returning into GoogleTest and running further tests.
        _exit(failure == expected ? 0 : (failure.kind == "none" ? 2 : 1));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so this must hold before the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another error, 2: reported as success";
    EXPECT_EQ(files.read("FULL.TXT"), "former content");
    // Catches a partly written second copy that a failed save did not remove.
    EXPECT_EQ(files.names(), std::vector<std::string>{"FULL.TXT"}) << "nothing is left beside it";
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

// Works on the string alone, so the names need not exist on disk.
TEST_P(BackupNameTest, FormsTheBackupName) {
    EXPECT_EQ(editor::backupName(GetParam().fileName), GetParam().backup);
}

// The last dot after the last backslash or colon starts the extension that .BAK replaces. With no
// such dot, .BAK is appended: in C:\V1.0\README the dot belongs to the folder. The new extension
// is in capitals whatever the name's own case. The result is cut to 255 bytes: 253 letters and
// .BAK would make 257, so only .B remains.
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
    // Kept apart from prepare because the name read may be spelled differently from the file made,
    // as x.bak is for X.BAK.
    const char* readName;
    std::function<void(EditorFiles&)> prepare;
};

void PrintTo(const SameFileRow& row, std::ostream* out) {
    *out << row.name;
}

class BackupOfSameFileTest : public testing::TestWithParam<SameFileRow> {};

TEST_P(BackupOfSameFileTest, WritesNoBackupOverTheFileRead) {
    EditorFiles files;
    GetParam().prepare(files);
    const platform::Text name = files.dos(GetParam().readName);

    // Taken before the load, so that a file added by either call shows up as a difference.
    const std::vector<std::string> before = files.names();

    const platform::Text text = MemoFile::load(name);
    // The converted text differs from the file's bytes, so writing it over the file could not go
    // unnoticed below.
    EXPECT_EQ(text, "one\r\ntwo\r\n");
    MemoFile::writeBackup(name, text);
    EXPECT_EQ(files.names(), before) << "no other backup is made";
    for (const std::string& entry : before)
        EXPECT_EQ(files.read(entry), "one\ntwo\n") << entry;
}

// Comparing names is not enough to tell that both are one file. Reading x.bak gives the backup
// name x.BAK, which equals neither x.bak nor X.BAK, and DATA.BAK differs from the name read but
// leads to the same content.
INSTANTIATE_TEST_SUITE_P(
    Spellings, BackupOfSameFileTest,
    testing::Values(SameFileRow{"ReadingTheBackupItself", "X.BAK",
                                [](EditorFiles& f) { f.addFile("X.BAK", "one\ntwo\n"); }},
                    SameFileRow{"OtherCase", "x.bak",
                                [](EditorFiles& f) { f.addFile("X.BAK", "one\ntwo\n"); }},
                    SameFileRow{"BackupIsALinkToTheFile", "DATA",
                                [](EditorFiles& f) {
                                    f.addFile("DATA", "one\ntwo\n");
                                    f.addLink("DATA.BAK", f.path("DATA"));
                                }},
                    SameFileRow{"BackupIsAHardLinkToTheFile", "DATA.TXT",
                                [](EditorFiles& f) {
                                    f.addFile("DATA.TXT", "one\ntwo\n");
                                    // A hard link is a full second name of the same file, with no
                                    // target path to follow, so resolving paths would not reveal
                                    // it.
                                    f.addHardLink("DATA.BAK", "DATA.TXT");
                                }}),
    [](const testing::TestParamInfo<SameFileRow>& info) { return info.param.name; });

TEST(MemoFileBackup, ReadOnlyOlderBackupIsNamedInTheCreateError) {
    EditorFiles files;
    files.addFile("R.TXT", "new\n");
    files.addFile("R.BAK", "older");
    files.setReadOnly("R.BAK");
    const platform::Text text = MemoFile::load(files.dos("R.TXT"));

    // The error must name the backup, not the file the user asked to read, and it is a create
    // error because the older backup cannot be replaced.
    EXPECT_EQ(failureOf([&] { MemoFile::writeBackup(files.dos("R.TXT"), text); }),
              createFailure(files.dos("R.BAK")));
    EXPECT_EQ(files.read("R.BAK"), "older");
}

TEST(MemoFileBackup, OlderBackupIsOverwritten) {
    EditorFiles files;
    files.addFile("R.TXT", "new\n");
    // At 26 bytes it is longer than the 5 bytes of the new backup, so a write that did not cut the
    // file would leave old bytes at the end.
    files.addFile("R.BAK", "a much longer older backup");

    MemoFile::writeBackup(files.dos("R.TXT"), MemoFile::load(files.dos("R.TXT")));
    EXPECT_EQ(files.read("R.BAK"), "new\r\n");
}

} // namespace
