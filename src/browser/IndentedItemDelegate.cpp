/*
 * Shifts a list entry's drawing area right by its stored level, then lets the wrapped delegate, or
 * Qt's own drawing when there is none, paint into it. sizeHint widens the entry by the same
 * amount, so the indentation is counted in its width.
 */
#include "browser/IndentedItemDelegate.h"

namespace browser {

namespace {

// An item without a level reads as 0 and stays at the margin; level 2 gives 16 pixels.
int indentationOf(const QModelIndex& index) {
    return index.data(IndentedItemDelegate::LevelRole).toInt() *
           IndentedItemDelegate::IndentationStep;
}

} // namespace

IndentedItemDelegate::IndentedItemDelegate(QAbstractItemDelegate* drawing, QObject* parent)
    : QStyledItemDelegate(parent), drawing_(drawing) {}

void IndentedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem moved(option);
    moved.rect.setLeft(moved.rect.left() + indentationOf(index));
    if (drawing_)
        drawing_->paint(painter, moved, index);
    else
        QStyledItemDelegate::paint(painter, moved, index);
}

QSize IndentedItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QSize size =
        drawing_ ? drawing_->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += indentationOf(index);
    return size;
}

} // namespace browser
