#include "browser/TDirectoryListBox.h"

#include "browser/BrowserPictures.h"
#include "browser/CurrentDirectory.h"
#include "browser/DirectoryContents.h"
#include "browser/IndentedItemDelegate.h"
#include "browser/TFileListBox.h"
#include "core/EInOutError.h"
#include "platform/CodePage932.h"
#include "platform/FileServices.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/QtText.h"
#include "toolkit/WindowMediumWaiter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <exception>
#include <optional>

using platform::CodePage932;
using platform::Text;

namespace {

using browser::DirectoryContents;

const QPixmap& pictureOf(DirectoryContents::Place place) {
    using browser::BrowserPictures;
    switch (place) {
    case DirectoryContents::Place::Above:
        return BrowserPictures::openFolder();
    case DirectoryContents::Place::Current:
        return BrowserPictures::currentFolder();
    case DirectoryContents::Place::Below:
        break;
    }
    return BrowserPictures::closedFolder();
}

} // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : QListWidget(parent), systemDirectory_(DirectoryContents::startDirectory()) {
    directory_ = CodePage932::toLower(systemDirectory_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    indentEntries();
}

char TDirectoryListBox::Drive() const {
    return directory_.empty() ? 0 : directory_.front();
}

void TDirectoryListBox::SetDrive(char letter) {
    const Text drive = CodePage932::toLower(std::string_view(&letter, 1));
    if (drive.front() == Drive())
        return;
    try {
        SetDirectory(drive + ":");
    } catch (const EInOutError&) {
        // The directory kept for the drive can vanish while another drive is shown; its root
        // still opens, or the drive would stay out of reach for the rest of the run. A drive
        // that cannot be entered at all reports its own failure.
        const std::exception_ptr failure = std::current_exception();
        try {
            SetDirectory(drive + ":\\");
        } catch (const EInOutError&) {
            // A bare throw would raise the root's failure here; the saved one belongs to the
            // directory kept for the drive.
            std::rethrow_exception(failure);
        }
    }
}

TFileListBox* TDirectoryListBox::FileList() const {
    return fileList_;
}

void TDirectoryListBox::SetFileList(TFileListBox* list) {
    // The old list is released before the new one is attached; setting the same list again skips
    // the release.
    if (fileList_ && fileList_ != list)
        fileList_->followDirectoryList(nullptr);
    fileList_ = list;
    if (list)
        list->followDirectoryList(this);
}

void TDirectoryListBox::SetDirectory(std::string_view path) {
    if (path.empty() || CodePage932::equalsIgnoringCase(path, directory_))
        return;
    // Everything the change needs is read before anything shown changes: a directory that
    // cannot be listed, or a wait given up on the way, leaves the lists, the path shown and the
    // current directories as they were.
    browser::CurrentDirectory::WayBack wayBack;
    const Text entered = browser::CurrentDirectory::enter(systemDirectory_, path);
    if (CodePage932::equalsIgnoringCase(entered, directory_)) {
        wayBack.keep();
        return;
    }
    auto subdirectories = DirectoryContents::subdirectories(entered);
    if (!subdirectories)
        throw EInOutError(subdirectories.error());
    std::optional<std::vector<Text>> files;
    if (fileList_)
        files = fileList_->listingOf(entered);
    wayBack.keep();
    systemDirectory_ = entered;
    directory_ = CodePage932::toLower(entered);
    if (shown_)
        showEntries(*subdirectories);
    if (fileList_)
        fileList_->takeDirectory(systemDirectory_, std::move(files));
    emit Change();
}

Text TDirectoryListBox::ItemPath(int index) const {
    return DirectoryContents::entryPath(directory_, names_, index);
}

void TDirectoryListBox::OpenHighlighted() {
    // ItemPath would turn a negative index into the root, so having nothing highlighted must stop
    // here. Opening the current directory's own row ends in SetDirectory's first test.
    const int index = ItemIndex();
    if (index >= 0)
        SetDirectory(ItemPath(index));
}

void TDirectoryListBox::showEntries(const std::vector<Text>& subdirectories) {
    clear();
    names_.clear();
    for (DirectoryContents::Entry& entry : DirectoryContents::tree(directory_, subdirectories)) {
        // names_[i] stays the text of row i, which ItemPath relies on. It keeps the code page 932
        // form, so paths are not built from converted Qt strings.
        names_.push_back(std::move(entry.name));
        // Passing the list as parent appends the item and gives the list ownership.
        auto* item =
            new QListWidgetItem(QIcon(pictureOf(entry.place)), QtText::ToQt(names_.back()), this);
        item->setData(browser::IndentedItemDelegate::LevelRole, entry.level);
    }

    currentIndex_ = DirectoryContents::depth(directory_);
    setCurrentRow(currentIndex_, QItemSelectionModel::ClearAndSelect);
}

void TDirectoryListBox::highlightedByUser() {
    emit Click();
}

void TDirectoryListBox::indentEntries() {
    QAbstractItemDelegate* current = itemDelegate();
    // Wrapping twice would indent twice: level 2 would move 32 pixels instead of 16.
    if (!qobject_cast<browser::IndentedItemDelegate*>(current))
        setItemDelegate(new browser::IndentedItemDelegate(current, this));
}

void TDirectoryListBox::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // The window may have given the list a delegate of its own after creating it.
    indentEntries();
    // At the first showing nothing can be raised to the user: a directory that cannot be listed
    // shows its path without subdirectories.
    auto subdirectories = DirectoryContents::subdirectories(systemDirectory_);
    showEntries(subdirectories ? *subdirectories : std::vector<Text>{});
    // A medium that did not answer before the window came up is waited for once it stands.
    if (!subdirectories && WindowMediumWaiter::Instance().DeferredAtStart())
        QTimer::singleShot(0, this, [this] {
            FailureDisplay::Run([this] {
                auto listed = DirectoryContents::subdirectories(systemDirectory_);
                if (!listed)
                    throw EInOutError(listed.error());
                showEntries(*listed);
                // Its file list waited too; it lists the folder now.
                if (fileList_)
                    fileList_->takeDirectory(systemDirectory_);
            });
        });
}

// The base class is not called, so Qt's own selection and dragging stay out. A press on the
// highlighted row still emits Click, unlike a key that moves nothing.
void TDirectoryListBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (!item || event->button() != Qt::LeftButton)
        return;
    setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    FailureDisplay::Run([this] { highlightedByUser(); });
}

// Swallowed so that dragging with the button down does not move the highlight.
void TDirectoryListBox::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void TDirectoryListBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (!item || event->button() != Qt::LeftButton)
        return;
    setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    // Opening can rebuild the rows and delete item, so item must not be used afterwards.
    FailureDisplay::Run([this] { OpenHighlighted(); });
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    // The keypad's Enter carries KeypadModifier, which would otherwise make it look like a key
    // combination.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        FailureDisplay::Run([this] { OpenHighlighted(); });
        return;
    }
    // Up on the first row, for example, leaves the index unchanged and so emits no Click.
    const int before = ItemIndex();
    QListWidget::keyPressEvent(event);
    if (ItemIndex() != before)
        FailureDisplay::Run([this] { highlightedByUser(); });
}
