#pragma once

#include "platform/Drive.h"
#include "platform/Text.h"

#include <QComboBox>
#include <QPointer>

#include <vector>

class TDirectoryListBox;

// The letter case in which a drive chooser shows letters, labels and network names.
enum TTextCase { tcLowerCase, tcUpperCase };

// A drop-down list of the drives, in letter order, each with the picture of its kind and its
// text. Built once, at the first showing. Every choice by the user runs the click event; a
// letter other than Drive then becomes Drive and runs the change event.
class TDriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // The chosen drive, lower case. At creation the current drive.
    char Drive() const { return drive_; }

    // A letter other than Drive (case ignored) becomes Drive, its entry is selected, a linked
    // directory list opens it, and the change event runs.
    void SetDrive(char letter);

    TTextCase TextCase() const { return textCase_; }
    void SetTextCase(TTextCase textCase) { textCase_ = textCase; }

    // The directory list a drive chooser can drive by itself; this program links through its
    // change handler instead.
    TDirectoryListBox* DirList() const;
    void SetDirList(TDirectoryListBox* list);

    // The texts shown and the letters behind them, in order.
    const std::vector<platform::Text>& Items() const { return texts_; }
    const std::vector<char>& Letters() const { return letters_; }

    // The text of a drive's entry: the letter, then ":" for a diskette, the network suffix or
    // the label suffix ("[-ﾎﾞﾘｭｰﾑ ﾗﾍﾞﾙ なし-]" when it has none).
    static platform::Text EntryText(const platform::Drive& drive, TTextCase textCase);

signals:
    void Click();
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildEntries();
    void chosenByUser(int index);
    void selectEntryOfDrive();

    char drive_;
    TTextCase textCase_ = tcLowerCase;
    std::vector<platform::Text> texts_;
    std::vector<char> letters_;
    bool shown_ = false;
    QPointer<TDirectoryListBox> dirList_;
};
