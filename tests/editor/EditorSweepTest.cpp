// Every single failure of the file services during an editor's read (with its backup) and save,
// driven through the buttons: whichever call fails and however, the file, the backup and the
// memo hold whole texts only, and what did not complete is reported.
#include "app/MainWindowFixture.h"
#include "editor/EditorFiles.h"
#include "editor/TMemo.h"
#include "support/FaultSweep.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"

#include <optional>

namespace {

// Lines with LF breaks, long enough to need more than one piece of any transfer.
std::string fileText() {
    // The number makes each line different, so a piece that is lost, repeated or out of place
    // changes the text. The size just passes 20000 bytes and so stays under the editor's 32K
    // limit.
    std::string text;
    for (int line = 0; text.size() < 20000; ++line)
        text += "line " + std::to_string(line) + cp932(u" の文字") + "\n";
    return text;
}

// Expects text without CR: an existing CR LF would come out as CR CR LF.
std::string withCrLf(const std::string& text) {
    std::string converted;
    for (char c : text)
        converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return converted;
}

const std::string FileText = fileText();
// Depends on FileText, which has to stay above it: constants in one file are initialised in the
// order they are written.
const std::string Converted = withCrLf(FileText);
const std::string FormerBackup = "an older backup\r\n";
const std::string FormerSave = "what was saved before\r\n";
const std::string MemoBefore = "typed before\r\n";
const std::string Saved = cp932(u"セーブしちゃいました");

// Runs the window on file services that can be made to fail. The helpers below turn the recorded
// notices and the files left in the tree into answers for the checks.
class EditorSweep : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        MainWindowState::HelpMode = 0;
    }

    void clearFiles() {
        for (const auto& name : files.names())
            files.remove(name);
    }
    bool failureShown() const {
        for (const auto& notice : recorder.Notices())
            if (notice.kind == NoticeKind::Failure)
                return true;
        return false;
    }
    bool savedShown() const {
        for (const auto& notice : recorder.Notices())
            if (notice.kind != NoticeKind::Failure && notice.text == Saved)
                return true;
        return false;
    }
    // Gives an empty string when there is nothing to complain of, as the checks do. It looks for
    // extra files only; a name that is expected but absent is left to the caller.
    std::string strayFile(const std::vector<std::string>& expected) const {
        for (const auto& name : files.names())
            if (std::find(expected.begin(), expected.end(), name) == expected.end())
                return "a file " + name + " is left behind";
        return "";
    }

    // The order of these members matters: the real services are fetched before `installed`
    // replaces them, otherwise `faults` would wrap itself.
    platform::FileServices& host = platform::fileServicesSeam.get();
    FaultInjectingFileServices faults{host};
    EditorFiles files;
    // Declared last and so destroyed first, while `faults` is still alive.
    platform::SeamGuard<platform::FileServices> installed{platform::fileServicesSeam, faults};
};

TEST_F(EditorSweep, EverySingleFailureOfAReadLeavesWholeTextsAndIsReported) {
    const struct {
        const char* name;
        std::string file;
        std::string backup; // the same name when the backup would be the file itself
        std::optional<std::string> formerBackup;
    } rows[] = {
        {"read with a new backup", "MEMO.TXT", "MEMO.BAK", std::nullopt},
        {"read over an existing backup", "MEMO.TXT", "MEMO.BAK", FormerBackup},
        {"read of a backup, which is not written over itself", "MEMO.BAK", "MEMO.BAK",
         std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Builds the whole starting state from nothing, because an earlier attempt may have left
        // files, memo text and notices behind.
        const auto prepare = [&] {
            clearFiles();
            files.addFile(row.file, FileText);
            if (row.formerBackup)
                files.addFile(row.backup, *row.formerBackup);
            window->Memo1->SetText(MemoBefore);
            window->Edit1->SetText(files.dos(row.file));
            recorder.Clear();
        };
        const auto check = [&]() -> std::string {
            if (files.read(row.file) != FileText)
                return "the file read changed";
            const std::string memo = window->Memo1->Text();
            // Either the whole new text or the untouched old one; a part of the text is an error
            // even when a failure was reported.
            if (memo != Converted && memo != MemoBefore)
                return "the memo shows " + std::to_string(memo.size()) + " bytes of the text";
            if (memo != Converted && !failureShown())
                return "the memo lacks the text and nothing was reported";
            // A file that is its own backup name has no second file to judge, and the first check
            // has already shown that it was not converted in place.
            if (row.backup == row.file)
                return strayFile({row.file});
            const bool backupThere = files.exists(row.backup);
            const std::string backup = backupThere ? files.read(row.backup) : "";
            // Without a former backup the optional is empty and equals no string, so a backup that
            // exists must then hold the whole converted text.
            if (backupThere && backup != Converted && backup != row.formerBackup)
                return "the backup holds " + std::to_string(backup.size()) +
                       " bytes that are neither its former content nor the text read";
            if (!backupThere && row.formerBackup)
                return "the former backup is gone";
            // Judged apart from the memo, since the read can succeed and its backup fail. An
            // absent backup counts as an empty text and therefore needs a reported failure too.
            if (backup != Converted && !failureShown())
                return "the backup was not written and nothing was reported";
            return strayFile({row.file, row.backup});
        };
        FaultSweep sweep(faults, row.name);
        EXPECT_EQ(sweep.run(
                      prepare, [&] { click(window->read); }, check),
                  "")
            << row.name;
        // A sweep that found no call to fail would pass without testing anything.
        EXPECT_GT(sweep.failurePointsTried(), 0);
    }
}

TEST_F(EditorSweep, EverySingleFailureOfASaveLeavesAWholeFileAndTheNoticeOnlyWhenSaved) {
    const struct {
        const char* name;
        std::optional<std::string> former;
        bool hardLinked = false; // a second name, TWIN.TXT: the save is written in place
    } rows[] = {
        {"save under a new name", std::nullopt},
        {"save over an existing file", FormerSave},
        {"save over a hard-linked file", FormerSave, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The hard link is added after the file it names, and the memo gets text that already has
        // CR LF, so the saved bytes can be compared with it directly.
        const auto prepare = [&] {
            clearFiles();
            if (row.former)
                files.addFile("SAVE.TXT", *row.former);
            if (row.hardLinked)
                files.addHardLink("TWIN.TXT", "SAVE.TXT");
            window->Memo1->SetText(Converted);
            window->Edit1->SetText(files.dos("SAVE.TXT"));
            recorder.Clear();
        };
        const auto check = [&]() -> std::string {
            const bool there = files.exists("SAVE.TXT");
            const std::string bytes = there ? files.read("SAVE.TXT") : "";
            // For a new name `former` is empty and matches nothing: the file is either absent or
            // complete.
            if (there && bytes != Converted && bytes != row.former)
                return "the file holds " + std::to_string(bytes.size()) +
                       " bytes that are neither its former content nor the text";
            if (!there && row.former)
                return "the existing file is gone";
            // The notice is a promise that the text is on disk, so it may not appear before the
            // save has really succeeded.
            if (savedShown() && bytes != Converted)
                return "the save was announced but the text is not on disk";
            if (bytes != Converted && !failureShown())
                return "the text is not on disk and nothing was reported";
            // Either message will do here, because a late failure may be reported although the
            // bytes have already arrived.
            if (bytes == Converted && !savedShown() && !failureShown())
                return "the save neither was announced nor failed";
            if (window->Memo1->Text() != Converted)
                return "the memo changed";
            // If the save put a new file in place of the old one, TWIN.TXT would keep the former
            // text while SAVE.TXT had the new one. Equal bytes show that the link survived.
            if (row.hardLinked && files.read("TWIN.TXT") != bytes)
                return "the second name holds other bytes than the file";
            if (row.hardLinked)
                return strayFile({"SAVE.TXT", "TWIN.TXT"});
            return strayFile({"SAVE.TXT"});
        };
        FaultSweep sweep(faults, row.name);
        EXPECT_EQ(sweep.run(
                      prepare, [&] { click(window->save); }, check),
                  "")
            << row.name;
        EXPECT_GT(sweep.failurePointsTried(), 0);
    }
}

} // namespace
