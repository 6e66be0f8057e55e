#pragma once

#include "platform/Text.h"

#include <QListView>
#include <QPointer>

#include <optional>
#include <set>
#include <string_view>
#include <vector>

class FileNamesModel;
class TDirectoryListBox;

// The kinds of entry a file list can be asked for.
enum TFileAttr { ftReadOnly, ftHidden, ftSystem, ftVolumeID, ftDirectory, ftArchive, ftNormal };
using TFileType = std::set<TFileAttr>;

// The ordinary files of one directory whose names match a mask, sorted with letter case ignored;
// at most one is selected. Every reading leaves nothing selected and runs the change event; a
// user's choice runs the click event, and the change event when the selection moved. The rows
// are read from the names themselves, none made before it is shown.
class TFileListBox : public QListView {
    Q_OBJECT

public:
    explicit TFileListBox(QWidget* parent = nullptr);

    // The listed directory with its drive, as the system reports it: "C:\" for a root, no
    // trailing "\" below it. At creation the process's current directory.
    const platform::Text& Directory() const { return directory_; }

    // Lists another directory. A linked directory list is given the path and this list follows
    // it; otherwise the path is entered here. An empty path or the directory listed (letter case
    // ignored) changes nothing. Raises EInOutError when the directory cannot be entered; then
    // nothing changes.
    void SetDirectory(std::string_view path);

    // One or more patterns separated by ";". At creation "*.*".
    const platform::Text& Mask() const { return mask_; }

    // A mask that differs byte for byte becomes the mask and the list is read again.
    void SetMask(std::string_view mask);

    // Ordinary files only: hidden and system files, directories and volume labels are left out.
    TFileType FileType() const { return {ftNormal}; }

    // The listed names in the order shown.
    const std::vector<platform::Text>& Items() const;

    // The selected entry, -1 for none.
    int ItemIndex() const;

    // The selected file's full path (the listed directory, "\" unless it ends with one, the
    // name); the empty text when nothing is selected.
    platform::Text FileName() const;

    // Reads the list again, leaving nothing selected, and runs the change event. Raises
    // EInOutError when the directory cannot be entered; the list then keeps its entries and no
    // change runs. Nothing happens before the list is first shown; a first showing that cannot
    // read the directory raises nothing and runs the change on an empty list.
    void Update();

    // The directory list this list follows, if one is linked to it.
    TDirectoryListBox* DirList() const;

    // The directory list's side of its link: from now on directory changes go through it.
    void followDirectoryList(TDirectoryListBox* list);

    // The directory list's side of its link: the names this list would show for a directory,
    // read before anything changes (nothing once the list was never shown). Raises EInOutError
    // when the directory cannot be listed.
    std::optional<std::vector<platform::Text>> listingOf(const platform::Text& directory);

    // The directory list's side of its link: the directory it entered becomes this list's and
    // the list shows the names read for it, or is read again when none were.
    void takeDirectory(const platform::Text& directory,
                       std::optional<std::vector<platform::Text>> names = std::nullopt);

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
    void readFileList();
    std::vector<platform::Text> readNames(const platform::Text& directory) const;
    void showNames(std::vector<platform::Text> names);
    void chosenByUser();

    platform::Text directory_;
    platform::Text mask_ = "*.*";
    FileNamesModel* names_;
    int recordedSelection_ = -1;
    bool shown_ = false;
    QPointer<TDirectoryListBox> dirList_;
};
