#include "app/TForm1.h"

#include "app/MainWindowState.h"
#include "app/WindowNotices.h"
#include "browser/TDirectoryListBox.h"
#include "browser/TDriveComboBox.h"
#include "browser/TFileListBox.h"
#include "browser/TFilterComboBox.h"
#include "editor/MemoFile.h"
#include "editor/TMemo.h"
#include "fileops/ExecuteFile.h"
#include "fileops/FileTransfer.h"
#include "platform/CodePage932.h"
#include "toolkit/NoticeDisplay.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"
#include "toolkit/TSpeedButton.h"

// Set by the constructor and cleared by the destructor. It does not own the window, which belongs
// to the unique_ptr that Create returns.
TForm1* Form1 = nullptr;

namespace {

// The gating rule of every click handler: in help mode the handler shows its notice and does
// nothing else.
bool explainedInHelpMode(WindowNotice notice) {
    // Any value other than 1 counts as normal mode, and false tells the handler to go on with its
    // real work.
    if (MainWindowState::HelpMode != 1)
        return false;
    WindowNotices::Show(notice);
    return true;
}

// The read of an editor pane: the file into the memo, then the backup of what the memo now holds
// under the backup name, unless that name leads to the file just read. A failed read writes no
// backup; a failed backup leaves the memo holding the text just read.
void readWithBackup(TMemo& memo, std::string_view fileName) {
    memo.Lines.LoadFromFile(fileName);
    editor::MemoFile::writeBackup(fileName, memo.Text());
}

} // namespace

// ---- The window's own events ---------------------------------------------------------------

void TForm1::FormCreate(QObject*) {
    // Create runs this once the controls exist, because the SetVisible calls below need FNB and
    // editor2. The state is static to the process, so the reset gives a newly built window a fresh
    // start.
    MainWindowState::HelpMode = 0;
    MainWindowState::FileListTouched = 0;
    MainWindowState::PendingOperation = 0;
    FNB->SetVisible(false);
    editor2->SetVisible(false);
}

// Not tied to help mode: until the file list has been clicked the flag is 0 and a resize passes
// silently, afterwards each one shows the notice.
void TForm1::FormResize(QObject*) {
    if (MainWindowState::FileListTouched == 1)
        WindowNotices::Show(WindowNotice::FormResize);
}

// In normal mode this does nothing; the help check is the whole body, as in the other handlers
// that only explain their control.
void TForm1::FormClick(QObject*) {
    if (explainedInHelpMode(WindowNotice::FormClick))
        return;
}

// ---- Help mode and the window's group ------------------------------------------------------

void TForm1::BitBtn1Click(QObject*) {
    // The mode changes before its notice is shown, so the notice already appears under the new
    // mode. 0 becomes 1, and anything else goes back to 0.
    if (MainWindowState::HelpMode == 0) {
        MainWindowState::HelpMode = 1;
        WindowNotices::Show(WindowNotice::HelpModeOn);
    } else {
        MainWindowState::HelpMode = 0;
        WindowNotices::Show(WindowNotice::NormalModeOn);
    }
}

void TForm1::BitBtn2Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::BitBtn2Click))
        return;
    Close();
}

void TForm1::Label1Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::Label1Click))
        return;
}

void TForm1::Label2Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::Label2Click))
        return;
}

void TForm1::Label3Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::Label3Click))
        return;
}

void TForm1::Label4Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::Label4Click))
        return;
}

void TForm1::Label5Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::Label5Click))
        return;
}

void TForm1::GroupBox2Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::GroupBox2Click))
        return;
}

// ---- The browser ---------------------------------------------------------------------------

void TForm1::DriveComboBox1Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::DriveComboBox1Click))
        return;
}

void TForm1::DriveComboBox1Change(QObject*) {
    // Change handlers are not gated, so browsing works in help mode too. The drive goes to the
    // directory list, whose Change hands the directory to the file list, whose Change fills the
    // name fields.
    DirectoryListBox1->SetDrive(DriveComboBox1->Drive());
}

void TForm1::DirectoryListBox1Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::DirectoryListBox1Click))
        return;
}

void TForm1::DirectoryListBox1Change(QObject*) {
    FileListBox1->SetDirectory(DirectoryListBox1->Directory());
}

void TForm1::FilterComboBox1Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::FilterComboBox1Click))
        return;
}

void TForm1::FilterComboBox1Change(QObject*) {
    FileListBox1->SetMask(FilterComboBox1->Mask());
}

void TForm1::FileListBox1Click(QObject*) {
    // Set ahead of the help check, so a click in help mode arms the resize notice as well.
    MainWindowState::FileListTouched = 1;
    if (explainedInHelpMode(WindowNotice::FileListBox1Click))
        return;
}

void TForm1::FileListBox1Change(QObject*) {
    // From the first call on the filter chooser sets the file list's mask by itself.
    FilterComboBox1->SetFileList(FileListBox1);
    // The chosen file becomes the first editor's name, the operation's source and the second
    // editor's name, replacing whatever was typed there. The destination is emptied, so a target
    // typed for an earlier file is not carried over to this one.
    Edit1->SetText(FileListBox1->FileName());
    Edit2->SetText(FileListBox1->FileName());
    Edit3->SetText("");
    Edit4->SetText(FileListBox1->FileName());
}

// ---- The file operations -------------------------------------------------------------------

namespace {

// Arms an operation: the panel shown (it stays shown when it already was), then the code, then
// the word in the panel's label. Nothing is read and no file is touched.
void armOperation(TForm1& form, std::int16_t operation, std::string_view word) {
    form.FNB->SetVisible(true);
    // This code alone decides what BitBtn4Click does; the label's word is for the user. Pressing
    // another speed button while the panel is open replaces the operation and leaves the text in
    // Edit2 and Edit3 alone.
    MainWindowState::PendingOperation = operation;
    form.Label9->SetCaption(word);
}

} // namespace

void TForm1::SpeedButton1Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::SpeedButton1Click))
        return;
    armOperation(*this, opCopy, "Copy");
}

void TForm1::SpeedButton2Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::SpeedButton2Click))
        return;
    armOperation(*this, opDelete, "Del");
}

void TForm1::SpeedButton3Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::SpeedButton3Click))
        return;
    armOperation(*this, opMove, "Move");
}

void TForm1::SpeedButton4Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::SpeedButton4Click))
        return;
    // The file list fills Edit2 even while the panel is hidden, so running needs no panel. If the
    // panel is open, a name edited there is the one that runs.
    const platform::Text file = Edit2->Text();
    const platform::Text directory = DirectoryListBox1->Directory();
    // Whether the desktop could start it is not reported.
    static_cast<void>(ExecuteFile(Handle(), file, " ", directory, SW_SHOW));
    // Replaces an operation armed earlier: with the panel still open from Copy, BitBtn4Click now
    // finds 5, takes the default branch, and only refreshes the list and closes the panel.
    MainWindowState::PendingOperation = opRun;
}

void TForm1::BitBtn4Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::BitBtn4Click))
        return;
    // A failure leaves here at once: the panel stays open with its fields for another try.
    switch (MainWindowState::PendingOperation) {
    case opCopy: {
        const platform::Text fromFile = Edit2->Text();
        const platform::Text toFile = Edit3->Text();
        CopyOrRenameFile(fromFile, toFile);
        break;
    }
    case opDelete:
        // No question asked, and a file that stays is not reported.
        Edit3->SetVisible(false);
        static_cast<void>(DeleteFile(Edit2->Text()));
        // A delete does not read Edit3; it comes back here so that the next copy or move has its
        // destination field.
        Edit3->SetVisible(true);
        break;
    case opMove: {
        const platform::Text fromFile = Edit2->Text();
        const platform::Text toFile = Edit3->Text();
        MoveFile(fromFile, toFile);
        break;
    }
    default:
        break;
    }
    // Reached after each branch that returns normally, so the list shows the result before the
    // panel goes. PendingOperation keeps its value until a speed button sets it again.
    FileListBox1->Update();
    FNB->SetVisible(false);
}

void TForm1::BitBtn5Click(QObject*) {
    // Tests the mode itself instead of calling explainedInHelpMode, because hiding the panel still
    // has to follow the notice.
    if (MainWindowState::HelpMode == 1) {
        // Help mode explains and still closes the panel, without reading the list again.
        WindowNotices::Show(WindowNotice::BitBtn5Click);
        FNB->SetVisible(false);
        return;
    }
    FileListBox1->Update();
    FNB->SetVisible(false);
}

void TForm1::Label9Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::Label9Click))
        return;
    WindowNotices::Show(WindowNotice::Label9NormalMode);
}

// ---- The editors ---------------------------------------------------------------------------

namespace {

// Shown once a save has written every byte.
const platform::Text& savedNotice() {
    // Encoded once, on the first save, and kept for the rest of the process, so the returned
    // reference stays valid.
    static const platform::Text text = platform::CodePage932::encode(u"セーブしちゃいました");
    return text;
}

} // namespace

void TForm1::editorClick(QObject*) {
    // Not gated: the signature shows in both modes.
    WindowNotices::Show(WindowNotice::editorClick);
}

// Label6 of the first editor is bound here too, so both labels give the same notice. Edit1Click
// and Memo1Click serve Edit4 and Memo2 in the same way.
void TForm1::Label10Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::Label10Click))
        return;
}

void TForm1::Edit1Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::Edit1Click))
        return;
}

void TForm1::Memo1Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::Memo1Click))
        return;
}

void TForm1::readClick(QObject*) {
    if (explainedInHelpMode(WindowNotice::readClick))
        return;
    MainWindowState::EditorFileName = Edit1->Text();
    readWithBackup(*Memo1, MainWindowState::EditorFileName);
}

void TForm1::saveClick(QObject*) {
    if (explainedInHelpMode(WindowNotice::saveClick))
        return;
    MainWindowState::EditorFileName = Edit1->Text();
    Memo1->Lines.SaveToFile(MainWindowState::EditorFileName);
    // Reached only when SaveToFile returns; an exception thrown there skips the notice and goes to
    // the failure display.
    ShowNotice(savedNotice());
}

void TForm1::cutClick(QObject*) {
    if (explainedInHelpMode(WindowNotice::cutClick))
        return;
    Memo1->CutToClipboard();
}

void TForm1::copyClick(QObject*) {
    if (explainedInHelpMode(WindowNotice::copyClick))
        return;
    Memo1->CopyToClipboard();
}

void TForm1::pasteClick(QObject*) {
    if (explainedInHelpMode(WindowNotice::pasteClick))
        return;
    Memo1->PasteFromClipboard();
}

void TForm1::clearClick(QObject*) {
    if (explainedInHelpMode(WindowNotice::clearClick))
        return;
    // Edit1 keeps its name, so a save right after this writes the emptied text to that file.
    Memo1->Clear();
}

void TForm1::edonClick(QObject*) {
    if (explainedInHelpMode(WindowNotice::edonClick))
        return;
    // Only visibility changes here and in edon2Click, so text in Memo2 is still there when the
    // second editor is shown again.
    editor2->SetVisible(true);
}

void TForm1::read2Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::read2Click))
        return;
    MainWindowState::EditorFileName = Edit4->Text();
    readWithBackup(*Memo2, MainWindowState::EditorFileName);
}

void TForm1::save2Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::save2Click))
        return;
    MainWindowState::EditorFileName = Edit4->Text();
    Memo2->Lines.SaveToFile(MainWindowState::EditorFileName);
    ShowNotice(savedNotice());
}

void TForm1::cut2Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::cut2Click))
        return;
    Memo2->CutToClipboard();
}

void TForm1::copy2Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::copy2Click))
        return;
    Memo2->CopyToClipboard();
}

void TForm1::paste2Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::paste2Click))
        return;
    Memo2->PasteFromClipboard();
}

void TForm1::clear2Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::clear2Click))
        return;
    Memo2->Clear();
}

void TForm1::edon2Click(QObject*) {
    if (explainedInHelpMode(WindowNotice::edon2Click))
        return;
    editor2->SetVisible(false);
}
