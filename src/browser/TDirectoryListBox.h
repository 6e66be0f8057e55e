#pragma once

#include "platform/Text.h"

#include <QListWidget>
#include <QPointer>

#include <string_view>
#include <vector>

class TFileListBox;

// The path from a drive's root down to the current directory, and the subdirectories of that
// directory, one indentation step deeper per level. A single click or an arrow key only moves
// the highlight and runs the click event; a double click or Enter opens the highlighted entry.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT

public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    // The directory shown, lower case: "c:\" for a root, "c:\dir\sub" below it. At creation the
    // process's current directory.
    const platform::Text& Directory() const { return directory_; }

    // Changing directory: an empty path or the directory shown (letter case ignored) changes
    // nothing; otherwise the path, taken relative to the directory shown ("d:" alone for the
    // directory the system keeps for drive d), is entered, the entries are rebuilt, the linked
    // file list follows and the change event runs. Raises EInOutError when it cannot be entered;
    // then the process's current directory, this list and the file list stay as they were.
    void SetDirectory(std::string_view path);

    // The drive letter of Directory, lower case.
    char Drive() const;

    // A letter other than Drive (case ignored) opens that drive's current directory.
    // When that directory cannot be entered but the root can, the drive opens at its root.
    void SetDrive(char letter);

    // The file list that follows this list.
    TFileListBox* FileList() const;
    void SetFileList(TFileListBox* list);

    // The texts shown, in order, and the highlighted entry.
    const std::vector<platform::Text>& Items() const { return names_; }
    int ItemIndex() const { return currentRow(); }

    // The entry of the current directory (the root's for a root).
    int CurrentIndex() const { return currentIndex_; }

    // The path opening an entry assigns: the root for the first, the directory itself for an
    // entry of the path, the current directory and the name for a subdirectory.
    platform::Text ItemPath(int index) const;

    // Opens the highlighted entry, as a double click or Enter does.
    void OpenHighlighted();

signals:
    void Click();
    void Change();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void indentEntries();
    void showEntries(const std::vector<platform::Text>& subdirectories);
    void highlightedByUser();

    platform::Text directory_;       // lower case, as shown
    platform::Text systemDirectory_; // as the system reports it
    std::vector<platform::Text> names_;
    int currentIndex_ = 0;
    bool shown_ = false;
    QPointer<TFileListBox> fileList_;
};
