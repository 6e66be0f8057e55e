/*
 * Fills a combo box with the system's drives and keeps one chosen letter in step with the selected
 * row. The first showing builds the rows, and texts_ and letters_ run parallel to them, so a row
 * number finds its letter. A user's choice and a call from code meet in SetDrive, which passes a
 * new letter to the linked directory list before announcing the change.
 */
#include "browser/TDriveComboBox.h"

#include "browser/BrowserPictures.h"
#include "browser/TDirectoryListBox.h"
#include "platform/CodePage932.h"
#include "platform/FileServices.h"
#include "toolkit/ComboBoxFace.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/QtText.h"

#include <algorithm>

using platform::CodePage932;
using platform::DriveKind;
using platform::Text;

namespace {

Text inCase(std::string_view text, TTextCase textCase) {
    return textCase == tcUpperCase ? CodePage932::toUpper(text) : CodePage932::toLower(text);
}

Text labelSuffix(const platform::Drive& drive, TTextCase textCase) {
    if (drive.volumeLabel.empty())
        return CodePage932::encode(u": [-ﾎﾞﾘｭｰﾑ ﾗﾍﾞﾙ なし-]");
    return ": [" + inCase(drive.volumeLabel, textCase) + "]";
}

} // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent)
    : QComboBox(parent),
      drive_(CodePage932::lowerAscii(platform::fileServicesSeam.get().currentDrive())) {
    setEditable(false);
    // Qt emits activated only for a user's choice, so selecting a row from code does not come back
    // here as a click.
    connect(this, &QComboBox::activated, this,
            [this](int index) { FailureDisplay::Run([this, index] { chosenByUser(index); }); });
}

Text TDriveComboBox::EntryText(const platform::Drive& drive, TTextCase textCase) {
    Text text = inCase(std::string_view(&drive.letter, 1), textCase);
    switch (drive.kind) {
    case DriveKind::Removable:
        // A diskette is not touched while the list is built.
        return text + ":";
    case DriveKind::Fixed:
    case DriveKind::Network:
    case DriveKind::CdRom:
        // A network name replaces the label and stands without brackets; otherwise a drive C
        // labelled "Data" reads "c: [data]" in lower case.
        if (!drive.networkName.empty())
            return text + ": " + inCase(drive.networkName, textCase);
        return text + labelSuffix(drive, textCase);
    case DriveKind::RamDisk:
        break;
    }
    return text + labelSuffix(drive, textCase);
}

TDirectoryListBox* TDriveComboBox::DirList() const {
    return dirList_;
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list) {
    dirList_ = list;
}

void TDriveComboBox::SetDrive(char letter) {
    const char drive = CodePage932::lowerAscii(letter);
    if (drive == drive_)
        return;
    // The letter is stored before the directory list is asked, so if that raises, the new letter
    // stays and Change does not run.
    drive_ = drive;
    selectEntryOfDrive();
    if (dirList_)
        dirList_->SetDrive(drive_);
    emit Change();
}

void TDriveComboBox::buildEntries() {
    std::vector<platform::Drive> drives = platform::fileServicesSeam.get().drives();
    std::stable_sort(
        drives.begin(), drives.end(), [](const platform::Drive& a, const platform::Drive& b) {
            return CodePage932::lowerAscii(a.letter) < CodePage932::lowerAscii(b.letter);
        });
    clear();
    texts_.clear();
    letters_.clear();
    for (const platform::Drive& drive : drives) {
        // The letter case is applied only here, so one set after the first showing leaves the
        // texts as built.
        texts_.push_back(EntryText(drive, textCase_));
        letters_.push_back(CodePage932::lowerAscii(drive.letter));
        addItem(QIcon(browser::BrowserPictures::drive(drive.kind)), QtText::ToQt(texts_.back()));
    }
    // Qt can make the first item added current, so the row of drive_ is selected once all are in.
    selectEntryOfDrive();
}

void TDriveComboBox::selectEntryOfDrive() {
    const auto found = std::find(letters_.begin(), letters_.end(), drive_);
    // With letters a, c, d and drive d this selects row 2; a drive not listed selects none.
    setCurrentIndex(found == letters_.end() ? -1 : static_cast<int>(found - letters_.begin()));
}

void TDriveComboBox::chosenByUser(int index) {
    // Every choice is a click; only a letter other than Drive goes further, so the drive that
    // just failed is not tried again until another one was chosen.
    emit Click();
    if (index < 0 || index >= static_cast<int>(letters_.size()))
        return;
    SetDrive(letters_[index]);
}

void TDriveComboBox::showEvent(QShowEvent* event) {
    QComboBox::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    buildEntries();
    // Change runs although the letter is the same, so its handlers learn the starting drive.
    FailureDisplay::Run([this] { emit Change(); });
}

void TDriveComboBox::paintEvent(QPaintEvent*) {
    ComboBoxFace::Paint(*this);
}
