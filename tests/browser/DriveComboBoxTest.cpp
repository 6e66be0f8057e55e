/*
 * Exercises the drive chooser alone and then wired to a directory list and a file list. The
 * fixture's drive table is filled first, start() picks the current drive, and the first showing
 * builds the entries. A user's choice then travels from the chooser's Change through SetDrive to
 * the directory list, which passes the new directory on to the file list. The shared event log
 * records the order of those steps, and take() is called to drop events that belong to the setup.
 */
#include "browser/BrowserFixture.h"
#include "browser/UserInput.h"

#include "browser/BrowserPictures.h"
#include "browser/TDirectoryListBox.h"
#include "browser/TDriveComboBox.h"
#include "browser/TFileListBox.h"

#include <QImage>

using platform::DriveKind;
using platform::Text;
using Names = std::vector<Text>;
using Events = std::vector<std::string>;

namespace {

class DriveComboBoxTest : public BrowserFixture {
protected:
    // The drive chooser, directory list and file list linked as the window links them.
    void showLinked() {
        // The directory list is given a pointer to the file list, so the members are declared with
        // files first: destruction runs in reverse and the holder of the pointer goes before its
        // target.
        directories = std::make_unique<TDirectoryListBox>();
        files = std::make_unique<TFileListBox>();
        driveChooser = std::make_unique<TDriveComboBox>();
        directories->SetFileList(files.get());
        showControl(*files);
        showControl(*directories);
        log.watch(*driveChooser, "DriveComboBox1");
        log.watch(*directories, "DirectoryListBox1");
        log.watch(*files, "FileListBox1");
        // The chooser knows nothing of the directory list, and this connection alone carries its
        // letter there. It is made before the chooser is shown, since building the entries runs
        // Change once and that first letter passes through SetDrive too.
        QObject::connect(driveChooser.get(), &TDriveComboBox::Change,
                         [this] { directories->SetDrive(driveChooser->Drive()); });
        showControl(*driveChooser);
    }

    // Rows follow the chooser's letters, so a position in Letters() is also a combo box row. A
    // letter that is absent gives the number of letters, one past the last row.
    int entryOf(char letter) const {
        const std::vector<char>& letters = driveChooser->Letters();
        return static_cast<int>(std::find(letters.begin(), letters.end(), letter) -
                                letters.begin());
    }

    std::unique_ptr<TFileListBox> files;
    std::unique_ptr<TDirectoryListBox> directories;
    std::unique_ptr<TDriveComboBox> driveChooser;
    EventLog log;
};

TEST_F(DriveComboBoxTest, OneEntryPerDriveInLetterOrderWithThePictureOfItsKind) {
    // Pushed in the order r, h, g, a, i behind the fixture's own drives, so the letter order
    // expected below has to come from the chooser. The roots point to no real folder, as the
    // entries need only the table's letter, kind, label and network name.
    drives.push_back(
        {'r', DriveKind::RamDisk, platform::HostPath("/nonexistent/r"), "Scratch", ""});
    drives.push_back({'h', DriveKind::CdRom, platform::HostPath("/nonexistent/h"), "DISC_1", ""});
    drives.push_back(
        {'g', DriveKind::Network, platform::HostPath("/nonexistent/g"), "", "//Server/Share"});
    drives.push_back({'a', DriveKind::Removable, platform::HostPath("/nonexistent/a"), "FD", ""});
    drives.push_back(
        {'i', DriveKind::Fixed, platform::HostPath("/nonexistent/i"), "Ignored", "//Host/Mapped"});
    start('d');
    TDriveComboBox chooser;
    EventLog log;
    log.watch(chooser, "DriveComboBox1");
    EXPECT_EQ(chooser.Drive(), 'd');
    EXPECT_EQ(chooser.TextCase(), tcLowerCase);
    EXPECT_EQ(chooser.count(), 0) << "built at the first showing";

    showControl(chooser);

    struct Row {
        const char* name;
        char letter;
        Text text;
        DriveKind kind;
    };
    const Text noLabel = cp932(u": [-ﾎﾞﾘｭｰﾑ ﾗﾍﾞﾙ なし-]");
    // Lower case applies to label and network name alike. Drive i: has both and shows the network
    // name, while a: has the label FD and still shows only its letter, because it is removable.
    const Row rows[] = {
        {"a diskette shows its letter only", 'a', "a:", DriveKind::Removable},
        {"the host's root has no label", 'c', "c" + noLabel, DriveKind::Fixed},
        {"a label, lowered", 'd', "d: [work]", DriveKind::Fixed},
        {"no label", 'e', "e" + noLabel, DriveKind::Fixed},
        {"a network name, lowered", 'g', "g: //server/share", DriveKind::Network},
        {"a CD-ROM's label", 'h', "h: [disc_1]", DriveKind::CdRom},
        {"a network name before a label", 'i', "i: //host/mapped", DriveKind::Fixed},
        {"a RAM disk's label", 'r', "r: [scratch]", DriveKind::RamDisk},
    };
    ASSERT_EQ(chooser.count(), static_cast<int>(std::size(rows)));
    for (int entry = 0; entry < chooser.count(); ++entry) {
        const Row& row = rows[entry];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(chooser.Letters()[entry], row.letter);
        EXPECT_EQ(chooser.Items()[entry], row.text);
        // Items() holds code page 932 bytes and Qt holds UTF-16, so the expected text is decoded
        // before the two are compared.
        EXPECT_EQ(chooser.itemText(entry),
                  QString::fromUtf16(platform::CodePage932::decode(row.text).c_str()));
        // Pictures are compared as images because QImage equality looks at the pixels.
        EXPECT_EQ(chooser.itemIcon(entry).pixmap(16, 16).toImage(),
                  browser::BrowserPictures::drive(row.kind).toImage());
    }
    // The entries begin a, c, d, which puts the current drive at row 2.
    EXPECT_EQ(chooser.currentIndex(), 2) << "the current drive d:";
    EXPECT_EQ(log.take(), Events{"DriveComboBox1Change"}) << "its change runs once when built";

    EXPECT_EQ(TDriveComboBox::EntryText(drives[1], tcUpperCase), "D: [WORK]");
}

TEST_F(DriveComboBoxTest, ChoosingADriveOpensItsOwnCurrentDirectory) {
    makeDirectory('e', "kept");
    makeFile('e', "kept/e.txt");
    makeFile('d', "d.txt");
    start('d');
    // Each drive remembers its own current directory. E: is set first and D: last, so D: is the
    // current drive again while E: still stands in kept.
    ASSERT_TRUE(services().setCurrentDirectory("E:\\kept"));
    ASSERT_TRUE(services().setCurrentDirectory("D:\\"));
    showLinked();
    log.take();

    userInput::chooseEntry(*driveChooser, entryOf('e'));

    // The directory list reports its change after the file list has been refilled, so a handler of
    // the last event finds both lists on the new drive.
    EXPECT_EQ(log.take(), (Events{"DriveComboBox1Click", "DriveComboBox1Change",
                                  "FileListBox1Change", "DirectoryListBox1Change"}));
    EXPECT_EQ(driveChooser->Drive(), 'e');
    EXPECT_EQ(directories->Directory(), "e:\\kept");
    EXPECT_EQ(files->Items(), Names{"e.txt"});
    EXPECT_EQ(currentDirectory(), "E:\\kept");

    userInput::chooseEntry(*driveChooser, entryOf('e'));
    EXPECT_EQ(log.take(), Events{"DriveComboBox1Click"}) << "the drive already chosen";
}

TEST_F(DriveComboBoxTest, AVanishedVolumeFailsAndKeepsTheChosenLetter) {
    makeFile('d', "d.txt");
    makeDirectory('e', "x");
    // E: is rooted in a folder that can be deleted, so removing x takes away the volume itself.
    // That happens after the showing, when the chooser already has an entry for e:.
    drives[2].hostRoot = platform::HostPath(host('e', "x"));
    start('d');
    showLinked();
    log.take();
    FailureLog failures;
    remove('e', "x");

    userInput::chooseEntry(*driveChooser, entryOf('e'));

    EXPECT_EQ(failures.messages(), Names{errorBoxText(u"無効なドライブです")});
    // The chooser's Change runs before the directory list tries the drive. The failure therefore
    // leaves the chooser on e: while both lists and the current directory stay on d:.
    EXPECT_EQ(log.take(), (Events{"DriveComboBox1Click", "DriveComboBox1Change"}));
    EXPECT_EQ(driveChooser->Drive(), 'e');
    EXPECT_EQ(driveChooser->currentIndex(), entryOf('e'));
    EXPECT_EQ(directories->Directory(), "d:\\");
    EXPECT_EQ(files->Items(), Names{"d.txt"});
    EXPECT_EQ(currentDirectory(), "D:\\");

    // The letter is already e, so there is no Change, no SetDrive and no second message.
    userInput::chooseEntry(*driveChooser, entryOf('e'));
    EXPECT_EQ(log.take(), Events{"DriveComboBox1Click"})
        << "choosing it again at once does nothing";
    EXPECT_EQ(failures.messages().size(), 1u);

    userInput::chooseEntry(*driveChooser, entryOf('d'));
    EXPECT_EQ(log.take(), (Events{"DriveComboBox1Click", "DriveComboBox1Change"}))
        << "the directory list is on d: already";
    userInput::chooseEntry(*driveChooser, entryOf('e'));
    EXPECT_EQ(failures.messages().size(), 2u) << "after another drive it tries again";
}

} // namespace
