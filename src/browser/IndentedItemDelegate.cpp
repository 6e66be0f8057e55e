#include "browser/IndentedItemDelegate.h"

namespace browser {

namespace {

int indentationOf(const QModelIndex& index) {
    return index.data(IndentedItemDelegate::LevelRole).toInt() *
           IndentedItemDelegate::IndentationStep;
}

} // namespace

void IndentedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem moved(option);
    moved.rect.setLeft(moved.rect.left() + indentationOf(index));
    QStyledItemDelegate::paint(painter, moved, index);
}

QSize IndentedItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += indentationOf(index);
    return size;
}

} // namespace browser
