#pragma once

#include "platform/Text.h"

#include <QComboBox>
#include <QPointer>

#include <string_view>
#include <vector>

class TFileListBox;

// A drop-down list of filter descriptions, each with its mask. Every choice by the user runs the
// click event; another entry than the one selected then sets the linked file list's mask and
// runs the change event.
class TFilterComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TFilterComboBox(QWidget* parent = nullptr);

    // Descriptions and masks alternating, separated by "|"; at most 255 bytes.
    const platform::Text& Filter() const { return filter_; }

    // A text that differs with letter case ignored becomes the filter; once shown, the entries
    // are rebuilt and the first is selected.
    void SetFilter(std::string_view filter);

    // The mask of the selected entry; with none selected the last entry is selected first;
    // "*.*" when there are no entries.
    platform::Text Mask();

    // The file list whose mask follows this chooser; linking does not read it again.
    TFileListBox* FileList() const;
    void SetFileList(TFileListBox* list);

    // The descriptions shown and their masks, in order.
    const std::vector<platform::Text>& Descriptions() const { return descriptions_; }
    const std::vector<platform::Text>& Masks() const { return masks_; }

signals:
    void Click();
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildEntries();
    void chosenByUser(int index);

    platform::Text filter_;
    std::vector<platform::Text> descriptions_;
    std::vector<platform::Text> masks_;
    int recordedIndex_ = -1;
    bool shown_ = false;
    QPointer<TFileListBox> fileList_;
};
