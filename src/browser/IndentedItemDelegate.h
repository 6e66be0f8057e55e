#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace browser {

// Draws a list entry moved right by its level (the item's LevelRole) times one indentation step,
// so that a flat list reads as a path and its branches. The drawing itself is left to the
// delegate it wraps (the window's, which gives every entry its height), if any.
class IndentedItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int LevelRole = Qt::UserRole + 1;
    static constexpr int IndentationStep = 8; // pixels per level

    explicit IndentedItemDelegate(QAbstractItemDelegate* drawing, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPointer<QAbstractItemDelegate> drawing_;
};

} // namespace browser
