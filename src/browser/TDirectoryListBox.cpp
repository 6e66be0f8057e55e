#include "browser/TDirectoryListBox.h"

#include "browser/BrowserPictures.h"
#include "browser/CurrentDirectory.h"
#include "browser/IndentedItemDelegate.h"
#include "browser/TFileListBox.h"
#include "platform/CodePage932.h"
#include "platform/FileAttributes.h"
#include "platform/FileServices.h"
#include "toolkit/EInOutError.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/QtText.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <exception>
#include <expected>

using platform::CodePage932;
using platform::Text;

namespace {

constexpr std::size_t RootLength = 3; // "c:\"

Text startDirectory() {
    platform::FileServices& services = platform::fileServices();
    if (auto directory = services.currentDirectory())
        return *directory;
    return Text(1, static_cast<char>(services.currentDrive() - 'a' + 'A')) + ":\\";
}

// The names of the path below the root: "c:\a\b" gives "a" and "b".
std::vector<std::string_view> namesBelowRoot(std::string_view directory) {
    if (directory.size() <= RootLength)
        return {};
    return CodePage932::split(directory.substr(RootLength), '\\');
}

// The visible subdirectories of a directory, lowered and sorted with letter case ignored.
std::expected<std::vector<Text>, platform::DosError> subdirectoriesOf(std::string_view directory) {
    auto listing = platform::fileServices().listDirectory(directory, "*.*");
    if (!listing)
        return std::unexpected(listing.error());
    using namespace platform::FileAttributes;
    std::vector<Text> names;
    for (const platform::DirectoryEntry& entry : *listing)
        if ((entry.attributes & Directory) && !(entry.attributes & (Hidden | System)))
            names.push_back(CodePage932::toLower(entry.name));
    std::stable_sort(names.begin(), names.end(), [](const Text& a, const Text& b) {
        return CodePage932::compareIgnoringCase(a, b) < 0;
    });
    return names;
}

} // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : QListWidget(parent), systemDirectory_(startDirectory()) {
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
            std::rethrow_exception(failure);
        }
    }
}

TFileListBox* TDirectoryListBox::FileList() const {
    return fileList_;
}

void TDirectoryListBox::SetFileList(TFileListBox* list) {
    if (fileList_ && fileList_ != list)
        fileList_->followDirectoryList(nullptr);
    fileList_ = list;
    if (list)
        list->followDirectoryList(this);
}

void TDirectoryListBox::SetDirectory(std::string_view path) {
    if (path.empty() || CodePage932::equalsIgnoringCase(path, directory_))
        return;
    const Text entered = browser::CurrentDirectory::enter(systemDirectory_, path);
    if (CodePage932::equalsIgnoringCase(entered, directory_))
        return;
    // The new entries are read before anything shown changes, so a directory that cannot be
    // listed leaves everything as it was.
    auto subdirectories = subdirectoriesOf(entered);
    if (!subdirectories) {
        (void)platform::fileServices().setCurrentDirectory(systemDirectory_);
        throw EInOutError(subdirectories.error());
    }
    systemDirectory_ = entered;
    directory_ = CodePage932::toLower(entered);
    if (shown_)
        showEntries(*subdirectories);
    if (fileList_)
        fileList_->takeDirectory(systemDirectory_);
    emit Change();
}

Text TDirectoryListBox::ItemPath(int index) const {
    const std::vector<std::string_view> path = namesBelowRoot(directory_);
    const int current = static_cast<int>(path.size());
    if (index <= 0)
        return directory_.substr(0, RootLength);
    if (index <= current) {
        Text above = directory_.substr(0, RootLength);
        for (int level = 0; level < index; ++level) {
            if (level > 0)
                above += '\\';
            above += path[level];
        }
        return above;
    }
    if (index >= static_cast<int>(names_.size()))
        return {};
    Text below = directory_;
    if (!CodePage932::endsWith(below, '\\'))
        below += '\\';
    return below + names_[index];
}

void TDirectoryListBox::OpenHighlighted() {
    const int index = ItemIndex();
    if (index >= 0)
        SetDirectory(ItemPath(index));
}

void TDirectoryListBox::showEntries(const std::vector<Text>& subdirectories) {
    using browser::BrowserPictures;
    const std::vector<std::string_view> path = namesBelowRoot(directory_);
    const int current = static_cast<int>(path.size());

    clear();
    names_.clear();
    auto add = [this](const QPixmap& picture, std::string_view name, int level) {
        names_.emplace_back(name);
        auto* item = new QListWidgetItem(QIcon(picture), QtText::ToQt(name), this);
        item->setData(browser::IndentedItemDelegate::LevelRole, level);
    };
    add(current == 0 ? BrowserPictures::currentFolder() : BrowserPictures::openFolder(),
        std::string_view(directory_).substr(0, RootLength), 0);
    for (int level = 1; level <= current; ++level)
        add(level == current ? BrowserPictures::currentFolder() : BrowserPictures::openFolder(),
            path[level - 1], level);
    for (const Text& name : subdirectories)
        add(BrowserPictures::closedFolder(), name, current + 1);

    currentIndex_ = current;
    setCurrentRow(currentIndex_, QItemSelectionModel::ClearAndSelect);
}

void TDirectoryListBox::highlightedByUser() {
    emit Click();
}

void TDirectoryListBox::indentEntries() {
    QAbstractItemDelegate* current = itemDelegate();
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
    auto subdirectories = subdirectoriesOf(systemDirectory_);
    showEntries(subdirectories ? *subdirectories : std::vector<Text>{});
}

void TDirectoryListBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (!item || event->button() != Qt::LeftButton)
        return;
    setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    FailureDisplay::Run([this] { highlightedByUser(); });
}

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
    FailureDisplay::Run([this] { OpenHighlighted(); });
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        FailureDisplay::Run([this] { OpenHighlighted(); });
        return;
    }
    const int before = ItemIndex();
    QListWidget::keyPressEvent(event);
    if (ItemIndex() != before)
        FailureDisplay::Run([this] { highlightedByUser(); });
}
