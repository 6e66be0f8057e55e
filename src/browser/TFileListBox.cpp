#include "browser/TFileListBox.h"

#include "browser/CurrentDirectory.h"
#include "browser/DirectoryContents.h"
#include "browser/FileNamesModel.h"
#include "browser/TDirectoryListBox.h"
#include "core/EInOutError.h"
#include "platform/CodePage932.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/WindowMediumWaiter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

using platform::CodePage932;
using platform::Text;

namespace {

constexpr std::size_t MaxMaskLength = 127;

} // namespace

TFileListBox::TFileListBox(QWidget* parent)
    : QListView(parent), directory_(browser::DirectoryContents::startDirectory()),
      names_(new FileNamesModel(this)) {
    setModel(names_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void TFileListBox::SetDirectory(std::string_view path) {
    if (dirList_) {
        dirList_->SetDirectory(path);
        return;
    }
    if (path.empty() || CodePage932::equalsIgnoringCase(path, directory_))
        return;
    // The list is read before anything changes, as the directory list does.
    browser::CurrentDirectory::WayBack wayBack;
    const Text entered = browser::CurrentDirectory::enter(directory_, path);
    if (CodePage932::equalsIgnoringCase(entered, directory_)) {
        wayBack.keep();
        return;
    }
    auto names = listingOf(entered);
    wayBack.keep();
    takeDirectory(entered, std::move(names));
}

void TFileListBox::SetMask(std::string_view mask) {
    const std::string_view kept = CodePage932::cut(mask, MaxMaskLength);
    if (kept == mask_)
        return;
    mask_ = Text(kept);
    readFileList();
}

const std::vector<Text>& TFileListBox::Items() const {
    return names_->Names();
}

int TFileListBox::ItemIndex() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

Text TFileListBox::FileName() const {
    const int index = ItemIndex();
    if (index < 0 || index >= static_cast<int>(Items().size()))
        return {};
    return browser::DirectoryContents::pathIn(directory_, Items()[index]);
}

void TFileListBox::Update() {
    readFileList();
}

TDirectoryListBox* TFileListBox::DirList() const {
    return dirList_;
}

void TFileListBox::followDirectoryList(TDirectoryListBox* list) {
    dirList_ = list;
}

std::optional<std::vector<Text>> TFileListBox::listingOf(const Text& directory) {
    if (!shown_)
        return std::nullopt;
    return readNames(directory);
}

void TFileListBox::takeDirectory(const Text& directory, std::optional<std::vector<Text>> names) {
    directory_ = directory;
    if (names)
        showNames(std::move(*names));
    else
        readFileList();
}

void TFileListBox::readFileList() {
    if (!shown_)
        return;
    // Everything is listed before the shown entries are touched, so a failure keeps them.
    showNames(readNames(directory_));
}

std::vector<Text> TFileListBox::readNames(const Text& directory) const {
    browser::CurrentDirectory::reenter(directory);
    auto listed = browser::DirectoryContents::files(directory, mask_);
    if (!listed)
        throw EInOutError(listed.error());
    return std::move(*listed);
}

void TFileListBox::showNames(std::vector<Text> names) {
    setUpdatesEnabled(false);
    names_->Show(std::move(names));
    setUpdatesEnabled(true);

    recordedSelection_ = -1;
    emit Change();
}

void TFileListBox::chosenByUser() {
    emit Click();
    const int chosen = ItemIndex();
    if (chosen == recordedSelection_)
        return;
    recordedSelection_ = chosen;
    emit Change();
}

void TFileListBox::showEvent(QShowEvent* event) {
    QListView::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    FailureDisplay::Run([this] {
        try {
            readFileList();
        } catch (const EInOutError&) {
            // Nothing is raised at the first showing: the list stays empty with nothing
            // selected, and the change still runs, so the fields never keep the layout's texts.
            recordedSelection_ = -1;
            emit Change();
            // A medium that did not answer before the window came up is waited for once it
            // stands (by the directory list, where one leads this list).
            if (WindowMediumWaiter::Instance().DeferredAtStart() && dirList_ == nullptr)
                QTimer::singleShot(0, this,
                                   [this] { FailureDisplay::Run([this] { readFileList(); }); });
        }
    });
}

void TFileListBox::mousePressEvent(QMouseEvent* event) {
    // Only a press on an entry chooses; empty space and other buttons leave the selection.
    event->accept();
    const QModelIndex entry = indexAt(event->position().toPoint());
    if (!entry.isValid() || event->button() != Qt::LeftButton)
        return;
    selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
    FailureDisplay::Run([this] { chosenByUser(); });
}

void TFileListBox::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void TFileListBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void TFileListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of a double click chose the file; the second adds nothing.
    event->accept();
}

void TFileListBox::keyPressEvent(QKeyEvent* event) {
    const int before = ItemIndex();
    // Focus arriving by Tab leaves the caret on the first entry without choosing it; the first
    // arrow key then chooses that entry rather than stepping past it.
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (before < 0 && arrow && currentIndex().isValid()) {
        event->accept();
        selectionModel()->setCurrentIndex(currentIndex(), QItemSelectionModel::ClearAndSelect);
        FailureDisplay::Run([this] { chosenByUser(); });
        return;
    }
    QListView::keyPressEvent(event);
    if (ItemIndex() != before)
        FailureDisplay::Run([this] { chosenByUser(); });
}
