#pragma once

#include "platform/Text.h"

#include <QAbstractListModel>

#include <vector>

// The names a file list shows, as Qt's views read them: one row per name, its text made only
// when a view asks for that row, so a large folder costs no object per name. The rows answer
// as the items of a plain Qt list do: the text for display and editing, nothing for any other
// role, and the flags such an item has.
class FileNamesModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The names shown, in their order.
    const std::vector<platform::Text>& Names() const { return names_; }

    // Shows these names in place of the ones before. Views hear of it as of a list cleared and
    // then filled: a reset, then (for any names) the rows inserted.
    void Show(std::vector<platform::Text> names);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<platform::Text> names_;
};
