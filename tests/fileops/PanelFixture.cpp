/*
 * Drives the main window's file list and edit fields with simulated clicks and keys, and builds
 * the expected message boxes that tests compare with the recorded ones.
 */
#include "fileops/PanelFixture.h"

#include "browser/TFileListBox.h"
#include "toolkit/TEdit.h"
#include "toolkit/TLabel.h"

#include "support/ExpectedMessages.h"
#include "support/HostDrives.h"

#include <algorithm>

// Needs tree built first, which its declaration ahead of host ensures.
PanelFixture::PanelFixture() : host(hostRootAsC(), platform::HostPath(tree.root())) {}

void PanelFixture::chooseFile(std::string_view name) {
    TFileListBox* list = window->FileListBox1;
    // Files a test added since the last reading are listed only after this.
    list->Update();
    const auto& items = list->Items();
    const auto found = std::find_if(items.begin(), items.end(), [&](const std::string& item) {
        return platform::CodePage932::equalsIgnoringCase(item, name);
    });
    ASSERT_NE(found, items.end()) << "not listed: " << name;
    const QModelIndex entry = list->model()->index(static_cast<int>(found - items.begin()), 0);
    // An entry outside the viewport has no clickable spot, so it is scrolled in before its
    // rectangle is taken.
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
    ASSERT_EQ(list->ItemIndex(), found - items.begin());
}

void PanelFixture::type(QWidget* field, std::string_view text) {
    field->setFocus();
    // Selecting all and deleting first means an empty text leaves the field empty.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

std::vector<std::string> PanelFixture::fields() const {
    return {window->Edit1->Text(), window->Edit2->Text(), window->Edit3->Text(),
            window->Edit4->Text()};
}

std::vector<Notice> PanelFixture::failure(const std::string& message) const {
    // A one-element list, so comparing for equality also rules out further boxes.
    return {Notice{NoticeKind::Failure, "test_fileops", inBox(message)}};
}

std::vector<Notice> PanelFixture::notice(std::u16string_view text) const {
    return {Notice{NoticeKind::Information, "test_fileops", cp932(text)}};
}
