/*
 * Keeps the width the standard delegate works out for an entry and replaces only the height with
 * the fixed one.
 */
#include "toolkit/ItemHeightDelegate.h"

ItemHeightDelegate::ItemHeightDelegate(int itemHeight, QObject* parent)
    : QStyledItemDelegate(parent), itemHeight_(itemHeight) {}

QSize ItemHeightDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(itemHeight_);
    return size;
}
