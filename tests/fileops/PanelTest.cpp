/*
 * Tests the From/To panel through the window's own buttons and fields, over real files. Most tests
 * follow one path: choose a file, which fills the From field Edit2, press an operation button,
 * which arms a code and shows the panel FNB, type the target into Edit3, then press OK (BitBtn4)
 * or Not (BitBtn5). They then compare the boxes shown, the panel, the fields, the armed code and
 * the names left on disk. The recorder is cleared just before the press under test, so that only
 * the boxes of that press count. The armed code lives in MainWindowState, outside the window, and
 * some tests set it directly.
 */
#include "browser/TDirectoryListBox.h"
#include "browser/TFileListBox.h"
#include "fileops/PanelFixture.h"
#include "fileops/ReadsWritesAndClosesRecorder.h"
#include "support/ExpectedMessages.h"
#include "toolkit/TBitBtn.h"
#include "toolkit/TEdit.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TLabel.h"
#include "toolkit/TSpeedButton.h"

#include <functional>

namespace {

const std::vector<std::string> Empty4 = {"", "", "", ""};

using Panel = PanelFixture;

// Pressing a button only prepares: the code, the caption and the panel change, while SRC.TXT stays
// the one name in the tree.
TEST_F(Panel, FilerButtonsArmTheOperationAndShowThePanel) {
    tree.addFile("SRC.TXT", "source");
    const struct {
        const char* name;
        TSpeedButton* TForm1::*button;
        std::int16_t code;
        const char* word;
    } rows[] = {
        {"copy", &TForm1::SpeedButton1, 1, "Copy"},
        {"del", &TForm1::SpeedButton2, 2, "Del"},
        {"move", &TForm1::SpeedButton3, 3, "Move"},
    };
    EXPECT_FALSE(window->FNB->Visible());
    EXPECT_EQ(MainWindowState::PendingOperation, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        chooseFile("SRC.TXT");
        click(window->BitBtn5); // Not: the panel goes
        // Not has emptied the name fields, so the file is chosen again to fill Edit2 for the
        // button.
        chooseFile("SRC.TXT");
        recorder.Clear();

        click(window.get()->*row.button);

        EXPECT_TRUE(window->FNB->Visible());
        EXPECT_EQ(MainWindowState::PendingOperation, row.code);
        EXPECT_EQ(window->Label9->Caption(), row.word);
        EXPECT_EQ(window->Edit2->Text(), window->FileListBox1->FileName()); // nothing read
        EXPECT_TRUE(recorder.Notices().empty());
        EXPECT_EQ(tree.names(), std::vector<std::string>{"SRC.TXT"});
    }
}

// OK carries the armed code out, reads the list again (which empties the four name fields)
// and closes the panel; the delete reads no To field and asks nothing.
TEST_F(Panel, OkCarriesOutTheArmedOperationThenRefreshesAndCloses) {
    // One run of OK: arm opens the panel, toFile goes into Edit3, and the two lists are the names
    // expected afterwards in the root and in SUB.
    struct Row {
        const char* name;
        std::function<void()> arm;
        std::string toFile;
        bool readOnlySource;
        std::vector<std::string> rootAfter;
        std::vector<std::string> subAfter;
    };
    // The button is captured by value because the returned function runs later, when this
    // parameter is gone.
    const auto press = [&](TSpeedButton* TForm1::*button) {
        return [&, button] { click(window.get()->*button); };
    };
    // Opens the panel by hand with codes 0 and 5, which the copy, delete and move buttons do not
    // arm.
    const auto code = [&](std::int16_t operation) {
        return [&, operation] {
            MainWindowState::PendingOperation = operation;
            window->FNB->SetVisible(true);
        };
    };
    // Types the From field after the press, replacing the name that chooseFile put there, so that
    // a row can name a file the list does not show.
    const auto pressWithFrom = [&](TSpeedButton* TForm1::*button, std::string fromFile) {
        return [&, button, fromFile] {
            click(window.get()->*button);
            type(window->Edit2, fromFile);
        };
    };
    // A copy to "new.txt" leaves NEW.TXT and no SRC.TXT, while a copy to "SUB" leaves SRC.TXT in
    // both places. The delete with "SUB" in the To field must leave that folder alone, and codes 0
    // and 5 must change nothing on disk yet still close the panel.
    const Row rows[] = {
        {"delete of a missing file shows nothing",
         pressWithFrom(&TForm1::SpeedButton2, dos("NONE.TXT")),
         "",
         false,
         {"SRC.TXT", "SUB"},
         {}},
        {"copy into a folder",
         press(&TForm1::SpeedButton1),
         "SUB",
         false,
         {"SRC.TXT", "SUB"},
         {"SRC.TXT"}},
        {"copy to a new name is a rename",
         press(&TForm1::SpeedButton1),
         "new.txt",
         false,
         {"NEW.TXT", "SUB"},
         {}},
        {"delete, whatever the To field holds",
         press(&TForm1::SpeedButton2),
         "SUB",
         false,
         {"SUB"},
         {}},
        {"delete of a read-only file shows nothing",
         press(&TForm1::SpeedButton2),
         "",
         true,
         {"SRC.TXT", "SUB"},
         {}},
        {"move into a folder", press(&TForm1::SpeedButton3), "sub", false, {"SUB"}, {"SRC.TXT"}},
        {"nothing armed since start", code(0), "SUB", false, {"SRC.TXT", "SUB"}, {}},
        {"after a run", code(5), "SUB", false, {"SRC.TXT", "SUB"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from the same tree, since the row before may have renamed, moved or
        // deleted the source.
        for (const auto& name : tree.names())
            tree.remove(name);
        tree.addFolder("SUB");
        tree.addFile("SRC.TXT", "source");
        if (row.readOnlySource)
            tree.setReadOnly("SRC.TXT");
        // Choosing comes before arming: it fills Edit2 from the list, and pressWithFrom may then
        // type over it.
        chooseFile("SRC.TXT");
        row.arm();
        type(window->Edit3, row.toFile);
        // Read after arming, to show below that OK leaves the code as it was instead of resetting
        // it.
        const std::int16_t armed = MainWindowState::PendingOperation;
        recorder.Clear();

        click(window->BitBtn4);

        EXPECT_TRUE(recorder.Notices().empty());
        EXPECT_FALSE(window->FNB->Visible());
        EXPECT_EQ(MainWindowState::PendingOperation, armed);
        EXPECT_EQ(fields(), Empty4);
        EXPECT_TRUE(window->Edit3->Visible());
        EXPECT_EQ(tree.names(), row.rootAfter);
        EXPECT_EQ(tree.names("SUB"), row.subAfter);
        const auto& listed = window->FileListBox1->Items();
        // Shows that the list was read after the operation, not before. After the delete of
        // SRC.TXT both counts are 0, where a stale list would still give 1; after the copy into
        // SUB both are 1. The list's names are compared without regard to case.
        EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                                [](const std::string& name) {
                                    return platform::CodePage932::equalsIgnoringCase(name,
                                                                                     "SRC.TXT");
                                }),
                  std::count(row.rootAfter.begin(), row.rootAfter.end(), "SRC.TXT"));
    }
}

// While the delete runs the To field is hidden, since the delete does not use it; it comes
// back afterwards, also when the file could not be deleted.
TEST_F(Panel, DeleteHidesTheToFieldWhileItRuns) {
    // Calls the hook before passing the delete on, so the test can look at the window in the
    // middle of the operation, while OK is still being handled.
    struct WatchedDelete : ReadsWritesAndClosesRecorder {
        using ReadsWritesAndClosesRecorder::ReadsWritesAndClosesRecorder;
        std::function<void()> onDelete;
        std::expected<void, platform::DosError> deleteFile(std::string_view path) override {
            onDelete();
            return ReadsWritesAndClosesRecorder::deleteFile(path);
        }
    } services{host};
    std::vector<bool> toFieldVisible;
    services.onDelete = [&] { toFieldVisible.push_back(window->Edit3->Visible()); };
    // Takes the place of the fixture's file services for this test. It is declared after services
    // and so is destroyed first, which keeps the seam from outliving the object it points to.
    const platform::SeamGuard installed(platform::fileServicesSeam, services);
    tree.addFile("SRC.TXT", "source");
    tree.addFile("RO.TXT", "read-only");
    tree.setReadOnly("RO.TXT");
    // The first delete succeeds and the second fails on the read-only file; the field has to
    // return in both cases.
    for (const char* name : {"SRC.TXT", "RO.TXT"}) {
        SCOPED_TRACE(name);
        toFieldVisible.clear();
        chooseFile(name);
        click(window->SpeedButton2);
        type(window->Edit3, "kept");

        click(window->BitBtn4);

        // A single false means that deleteFile was called exactly once and that the field was
        // hidden at that moment.
        EXPECT_EQ(toFieldVisible, std::vector<bool>{false});
        EXPECT_TRUE(window->Edit3->Visible());
        EXPECT_FALSE(window->FNB->Visible());
    }
    EXPECT_EQ(tree.names(), std::vector<std::string>{"RO.TXT"});
}

// A move is fully set up, with source and target, and then dropped: the file keeps its name, and
// the code stays 3 although the panel has closed.
TEST_F(Panel, NotClosesAndEmptiesTheFieldsWithoutActing) {
    tree.addFile("SRC.TXT", "source");
    chooseFile("SRC.TXT");
    click(window->SpeedButton3);
    type(window->Edit3, "OTHER.TXT");
    recorder.Clear();

    click(window->BitBtn5);

    EXPECT_TRUE(recorder.Notices().empty());
    EXPECT_FALSE(window->FNB->Visible());
    EXPECT_EQ(fields(), Empty4);
    EXPECT_EQ(MainWindowState::PendingOperation, 3);
    EXPECT_EQ(tree.names(), std::vector<std::string>{"SRC.TXT"});
}

// A failed operation shows its message in the error box and leaves the panel open with both
// fields, so the user can correct the To field and try again.
TEST_F(Panel, FailedOkKeepsThePanelAndItsFields) {
    tree.addFile("SRC.TXT", "source");
    // Open errors name the From path as typed, while the create error names the expanded target.
    // With an empty From field nothing stands between the two spaces of the message.
    const struct {
        const char* name;
        TSpeedButton* TForm1::*button;
        std::string fromFile;
        std::string toFile;
        std::string message;
    } rows[] = {
        {"copy of a missing file", &TForm1::SpeedButton1, dos("NONE.TXT"), "X.TXT",
         openError(dos("NONE.TXT"))},
        {"copy with an empty From field", &TForm1::SpeedButton1, "", "X.TXT",
         cp932(u"ファイル  は開けません")},
        {"move into a missing folder", &TForm1::SpeedButton3, dos("SRC.TXT"), "nodir\\x.txt",
         createError(expanded("NODIR\\X.TXT"))},
    };
    // The tree is not rebuilt between rows, because each failure must leave SRC.TXT with its
    // bytes.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        click(window.get()->*row.button);
        type(window->Edit2, row.fromFile);
        type(window->Edit3, row.toFile);
        const std::int16_t armed = MainWindowState::PendingOperation;
        recorder.Clear();

        click(window->BitBtn4);

        EXPECT_EQ(recorder.Notices(), failure(row.message));
        EXPECT_TRUE(window->FNB->Visible());
        EXPECT_EQ(window->Edit2->Text(), row.fromFile);
        EXPECT_EQ(window->Edit3->Text(), row.toFile);
        EXPECT_EQ(MainWindowState::PendingOperation, armed);
        EXPECT_EQ(tree.names(), std::vector<std::string>{"SRC.TXT"});
        EXPECT_EQ(tree.read("SRC.TXT"), "source");
        // The failure left the panel open; Not closes it before the next row.
        click(window->BitBtn5);
    }
}

// A relative To path starts from the directory the browser shows, not from the one the program
// started in; a create failure names the absolute path in upper case.
TEST_F(Panel, RelativeToPathStartsFromTheDirectoryShown) {
    const struct {
        const char* name;
        TSpeedButton* TForm1::*button;
        std::string toFile;
        std::string message; // "" for none
        std::vector<std::string> rootAfter;
        std::vector<std::string> subAfter;
    } rows[] = {
        {"bare name", &TForm1::SpeedButton3, "new.txt", "", {"SUB"}, {"NEW.TXT"}},
        {"name above", &TForm1::SpeedButton3, "..\\up.txt", "", {"SUB", "UP.TXT"}, {}},
        {"folder above", &TForm1::SpeedButton1, "..", "", {"SRC.TXT", "SUB"}, {"SRC.TXT"}},
        {"missing folder",
         &TForm1::SpeedButton1,
         "nodir\\x.txt",
         createError(expanded("SUB\\NODIR\\X.TXT")),
         {"SUB"},
         {"SRC.TXT"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& name : tree.names())
            tree.remove(name);
        tree.addFile("SUB/SRC.TXT", "source");
        // After the first row the browser still stands in SUB, which has just been removed and
        // made again. Going through the root makes the next call a real change of directory.
        window->DirectoryListBox1->SetDirectory(dos());
        window->DirectoryListBox1->SetDirectory(dos("SUB"));
        chooseFile("SRC.TXT");
        click(window.get()->*row.button);
        type(window->Edit3, row.toFile);
        recorder.Clear();

        click(window->BitBtn4);

        // An empty message stands for no box at all, not for a box without text.
        EXPECT_EQ(recorder.Notices(),
                  row.message.empty() ? std::vector<Notice>{} : failure(row.message));
        EXPECT_EQ(tree.names(), row.rootAfter);
        EXPECT_EQ(tree.names("SUB"), row.subAfter);
        click(window->BitBtn5);
    }
}

// When the directory shown has gone, the list cannot be read again: the operation has been
// carried out, but OK and Not leave the panel open with its fields.
TEST_F(Panel, FailedRefreshKeepsThePanelOpen) {
    tree.addFile("SRC.TXT", "source");
    tree.addFolder("SUB");
    window->DirectoryListBox1->SetDirectory(dos("SUB"));
    click(window->SpeedButton1);
    // Both paths are absolute, so the copy does not depend on SUB, which is about to go.
    type(window->Edit2, dos("SRC.TXT"));
    type(window->Edit3, dos("COPY.TXT"));
    // Removed only after the browser has entered it and before OK, so that the operation succeeds
    // and just the reading of the list fails.
    tree.remove("SUB");
    recorder.Clear();

    click(window->BitBtn4);
    // The copy to a new name has renamed SRC.TXT, so COPY.TXT is the only name left. The one box
    // that follows comes from the failed refresh.
    EXPECT_EQ(tree.names(), std::vector<std::string>{"COPY.TXT"});
    EXPECT_EQ(recorder.Notices(), failure(cp932(u"不正なファイル名です")));
    EXPECT_TRUE(window->FNB->Visible());
    EXPECT_EQ(window->Edit2->Text(), dos("SRC.TXT"));
    EXPECT_EQ(window->Edit3->Text(), dos("COPY.TXT"));
    recorder.Clear();

    click(window->BitBtn5);
    EXPECT_EQ(recorder.Notices(), failure(cp932(u"不正なファイル名です")));
    EXPECT_TRUE(window->FNB->Visible());
}

// Help mode switched on from the keyboard while the panel covers the Help button: OK only
// explains; Not explains and closes without reading the list again.
TEST_F(Panel, HelpModeSwitchedOnWhileOpen) {
    tree.addFile("SRC.TXT", "source");
    tree.addFolder("SUB");
    chooseFile("SRC.TXT");
    click(window->SpeedButton1);
    type(window->Edit3, "SUB");
    // Kept for comparison after both presses. Reading the list is what empties the fields, so
    // unchanged fields after Not show that no reading took place.
    const auto before = fields();
    window->BitBtn1->setFocus();
    // Space presses the focused button, which needs no click on the covered area.
    QTest::keyClick(window->BitBtn1, Qt::Key_Space);
    ASSERT_EQ(MainWindowState::HelpMode, 1);
    recorder.Clear();

    click(window->BitBtn4);
    EXPECT_EQ(recorder.Notices(), notice(u"リンクは　FileListbox1.UpDate"));
    EXPECT_TRUE(window->FNB->Visible());
    EXPECT_EQ(fields(), before);
    // The copy into SUB was armed and ready, so an empty SUB shows that OK did not carry it out.
    EXPECT_EQ(tree.names("SUB"), std::vector<std::string>{});
    recorder.Clear();

    click(window->BitBtn5);
    EXPECT_EQ(recorder.Notices(), notice(u"ぐわっち"));
    EXPECT_FALSE(window->FNB->Visible());
    EXPECT_EQ(fields(), before);
    EXPECT_EQ(MainWindowState::PendingOperation, 1);
}

// The label answers with a different notice in each mode, while the caption "Del", code 2 and the
// open panel stay the same.
TEST_F(Panel, Label9ShowsANoticeInBothModesAndChangesNothing) {
    click(window->SpeedButton2);
    recorder.Clear();
    click(window->Label9);
    EXPECT_EQ(recorder.Notices(), notice(u"緊急事態が発生しませんでした。"));
    EXPECT_TRUE(window->FNB->Visible());
    EXPECT_EQ(window->Label9->Caption(), "Del");

    // Set directly, since the panel is already open and only the label's answer is under test.
    MainWindowState::HelpMode = 1;
    recorder.Clear();
    click(window->Label9);
    EXPECT_EQ(recorder.Notices(), notice(u"開発ツールはファイルの扱いが苦手なんです"));
    EXPECT_TRUE(window->FNB->Visible());
    EXPECT_EQ(window->Label9->Caption(), "Del");
    EXPECT_EQ(MainWindowState::PendingOperation, 2);
}

// The key goes to Edit3 and BitBtn4 is not clicked, yet the outcome must be that of OK: the file
// copied into SUB, the panel closed and the fields emptied.
TEST_F(Panel, EnterInTheToFieldPressesOk) {
    tree.addFile("SRC.TXT", "source");
    tree.addFolder("SUB");
    chooseFile("SRC.TXT");
    click(window->SpeedButton1);
    type(window->Edit3, "SUB");
    recorder.Clear();

    QTest::keyClick(window->Edit3, Qt::Key_Return);

    EXPECT_TRUE(recorder.Notices().empty());
    EXPECT_EQ(tree.read("SUB/SRC.TXT"), "source");
    EXPECT_FALSE(window->FNB->Visible());
    EXPECT_EQ(fields(), Empty4);
}

} // namespace
