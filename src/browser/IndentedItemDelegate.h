#pragma once

#include <QStyledItemDelegate>

namespace browser {

// Draws a list entry moved right by its level (the item's LevelRole) times one indentation step,
// so that a flat list reads as a path and its branches.
class IndentedItemDelegate : public QStyledItemDelegate {
public:
    static constexpr int LevelRole = Qt::UserRole + 1;
    static constexpr int IndentationStep = 8; // pixels per level

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace browser
