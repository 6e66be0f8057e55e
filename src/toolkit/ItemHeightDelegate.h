#pragma once

#include <QStyledItemDelegate>

// Gives every entry of a list or a combo box's drop-down the same height (ItemHeight).
class ItemHeightDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ItemHeightDelegate(int itemHeight, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    int ItemHeight() const { return itemHeight_; }

private:
    int itemHeight_;
};
