/*
 * Holds the rows of a file list and answers Qt's views from the vector of names directly,
 * converting a name to Qt text only when its row is read.
 */
#include "browser/FileNamesModel.h"

#include "toolkit/QtText.h"

void FileNamesModel::Show(std::vector<platform::Text> names) {
    beginResetModel();
    names_.clear();
    endResetModel();
    // An empty list stops after the reset, since the range below would end at row -1; three names
    // announce rows 0 to 2.
    if (names.empty())
        return;
    beginInsertRows(QModelIndex(), 0, static_cast<int>(names.size()) - 1);
    names_ = std::move(names);
    endInsertRows();
}

int FileNamesModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent counts none.
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FileNamesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(names_.size()))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return QtText::ToQt(names_[static_cast<std::size_t>(index.row())]);
}

Qt::ItemFlags FileNamesModel::flags(const QModelIndex& index) const {
    // As a plain list's items: selectable, checkable by the user, enabled, draggable; outside
    // the rows, a place to drop on.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled |
           Qt::ItemIsDragEnabled;
}
