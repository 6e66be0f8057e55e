#include "browser/TFileListBox.h"

#include "browser/CurrentDirectory.h"
#include "browser/TDirectoryListBox.h"
#include "platform/CodePage932.h"
#include "platform/FileAttributes.h"
#include "platform/FileServices.h"
#include "toolkit/EInOutError.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/QtText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>

#include <algorithm>

using platform::CodePage932;
using platform::Text;

namespace {

constexpr std::size_t MaxMaskLength = 127;

bool isOrdinaryFile(std::uint16_t attributes) {
    using namespace platform::FileAttributes;
    return (attributes & (Hidden | System | Directory | VolumeId)) == 0;
}

// Sorted ascending with letter case ignored, equal names in the order listed; a file that two
// patterns match is listed once. Comparing the lowered names byte for byte is the same order as
// comparing the names with case ignored, and far cheaper for a large folder.
std::vector<Text> sortedIgnoringCase(std::vector<Text> names) {
    // A single listing usually comes in this order already, its names distinct; checking that is
    // one pass, where sorting again would fold and compare every name once more.
    const bool inOrder = std::ranges::adjacent_find(names, [](const Text& a, const Text& b) {
                             return CodePage932::compareIgnoringCase(a, b) >= 0;
                         }) == names.end();
    if (inOrder)
        return names;
    struct Key {
        Text lowered;
        std::size_t position;
    };
    std::vector<Key> keys;
    keys.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        keys.push_back({CodePage932::toLower(names[i]), i});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        const int order = a.lowered.compare(b.lowered);
        return order != 0 ? order < 0 : a.position < b.position;
    });
    std::vector<Text> sorted;
    sorted.reserve(names.size());
    for (const Key& key : keys)
        if (sorted.empty() || sorted.back() != names[key.position])
            sorted.push_back(std::move(names[key.position]));
    return sorted;
}

Text startDirectory() {
    platform::FileServices& services = platform::fileServices();
    if (auto directory = services.currentDirectory())
        return *directory;
    // The current drive's root always exists as a name; entering it reports any failure.
    return Text(1, static_cast<char>(services.currentDrive() - 'a' + 'A')) + ":\\";
}

} // namespace

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent), directory_(startDirectory()) {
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
    const Text entered = browser::CurrentDirectory::enter(directory_, path);
    if (CodePage932::equalsIgnoringCase(entered, directory_))
        return;
    takeDirectory(entered);
}

void TFileListBox::SetMask(std::string_view mask) {
    const std::string_view kept = CodePage932::cut(mask, MaxMaskLength);
    if (kept == mask_)
        return;
    mask_ = Text(kept);
    readFileList();
}

int TFileListBox::ItemIndex() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.front());
}

Text TFileListBox::FileName() const {
    const int index = ItemIndex();
    if (index < 0 || index >= static_cast<int>(names_.size()))
        return {};
    Text path = directory_;
    if (!CodePage932::endsWith(path, '\\'))
        path += '\\';
    return path + names_[index];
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

void TFileListBox::takeDirectory(const Text& directory) {
    directory_ = directory;
    readFileList();
}

void TFileListBox::readFileList() {
    if (!shown_)
        return;
    platform::FileServices& services = platform::fileServices();
    browser::CurrentDirectory::reenter(directory_);

    // Everything is listed before the shown entries are touched, so a failure keeps them.
    std::vector<Text> names;
    for (std::string_view pattern : CodePage932::split(mask_, ';')) {
        if (pattern.empty())
            continue;
        auto listing = services.listDirectory(directory_, pattern);
        if (!listing)
            throw EInOutError(listing.error());
        for (platform::DirectoryEntry& entry : *listing)
            if (isOrdinaryFile(entry.attributes))
                names.push_back(std::move(entry.name));
    }
    names = sortedIgnoringCase(std::move(names));

    QStringList shown;
    shown.reserve(static_cast<qsizetype>(names.size()));
    for (const Text& name : names)
        shown.push_back(QtText::ToQt(name));
    setUpdatesEnabled(false);
    clear();
    names_ = std::move(names);
    addItems(shown);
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
    QListWidget::showEvent(event);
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
        }
    });
}

void TFileListBox::mousePressEvent(QMouseEvent* event) {
    // Only a press on an entry chooses; empty space and other buttons leave the selection.
    event->accept();
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (!item || event->button() != Qt::LeftButton)
        return;
    setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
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
    if (before < 0 && arrow && currentItem()) {
        event->accept();
        setCurrentItem(currentItem(), QItemSelectionModel::ClearAndSelect);
        FailureDisplay::Run([this] { chosenByUser(); });
        return;
    }
    QListWidget::keyPressEvent(event);
    if (ItemIndex() != before)
        FailureDisplay::Run([this] { chosenByUser(); });
}
