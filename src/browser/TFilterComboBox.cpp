/*
 * Splits a filter text into rows of description and mask, and hands the chosen row's mask to the
 * linked file list. Before the first showing only the text is kept; the rows are built then and
 * again whenever the filter changes. A rebuild selects the first row without setting the file
 * list's mask or running Change.
 */
#include "browser/TFilterComboBox.h"

#include "browser/TFileListBox.h"
#include "platform/CodePage932.h"
#include "toolkit/ComboBoxFace.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/QtText.h"

using platform::CodePage932;
using platform::Text;

namespace {

// What a filter chooser holds until it is given a filter of its own.
Text defaultFilter() {
    return CodePage932::encode(u"すべてのﾌｧｲﾙ (*.*)|*.*");
}

} // namespace

TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent), filter_(defaultFilter()) {
    setEditable(false);
    connect(this, &QComboBox::activated, this,
            [this](int index) { FailureDisplay::Run([this, index] { chosenByUser(index); }); });
}

TFileListBox* TFilterComboBox::FileList() const {
    return fileList_;
}

void TFilterComboBox::SetFileList(TFileListBox* list) {
    fileList_ = list;
}

void TFilterComboBox::SetFilter(std::string_view filter) {
    const std::string_view kept = CodePage932::cut(filter, platform::MaxTextLength);
    if (CodePage932::equalsIgnoringCase(kept, filter_))
        return;
    filter_ = Text(kept);
    if (shown_)
        buildEntries();
}

Text TFilterComboBox::Mask() {
    // Before the first showing there are no rows, so this answer comes back whatever the filter
    // holds.
    if (masks_.empty())
        return "*.*";
    if (currentIndex() < 0) {
        setCurrentIndex(static_cast<int>(masks_.size()) - 1);
        recordedIndex_ = currentIndex();
    }
    return masks_[currentIndex()];
}

void TFilterComboBox::buildEntries() {
    // "A|*.a|B" gives three pieces: the pair at 0 is taken, and at 2 the test 3 < 3 fails, so "B"
    // is dropped.
    const std::vector<std::string_view> pieces = CodePage932::split(filter_, '|');
    descriptions_.clear();
    masks_.clear();
    clear();
    // Pairs of description and mask; a last description without a mask is dropped.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        descriptions_.emplace_back(pieces[i]);
        masks_.emplace_back(pieces[i + 1]);
        addItem(QtText::ToQt(pieces[i]));
    }
    setCurrentIndex(masks_.empty() ? -1 : 0);
    recordedIndex_ = currentIndex();
}

void TFilterComboBox::chosenByUser(int index) {
    // Every choice is a click; only another entry changes the mask.
    emit Click();
    if (index == recordedIndex_)
        return;
    // Recorded before the file list reads: if SetMask raises, Change does not run and choosing
    // this row again is only a click.
    recordedIndex_ = index;
    if (fileList_)
        fileList_->SetMask(Mask());
    emit Change();
}

void TFilterComboBox::showEvent(QShowEvent* event) {
    QComboBox::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    buildEntries();
}

void TFilterComboBox::paintEvent(QPaintEvent*) {
    ComboBoxFace::Paint(*this);
}
