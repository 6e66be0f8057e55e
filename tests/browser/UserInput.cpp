#include "browser/UserInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace userInput {

namespace {

// Where a row stands on the screen; taken before a click, since opening a folder re-reads the
// list and the row may be gone by the time the button comes up.
QPointF placeOf(QAbstractItemView& list, int row) {
    const QModelIndex entry = list.model()->index(row, 0);
    Q_ASSERT(entry.isValid());
    list.scrollTo(entry);
    return list.visualRect(entry).center();
}

void sendMouse(QAbstractItemView& list, QPointF at, QEvent::Type type) {
    QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &event);
}

} // namespace

void clickEntry(QAbstractItemView& list, int row) {
    const QPointF at = placeOf(list, row);
    sendMouse(list, at, QEvent::MouseButtonPress);
    sendMouse(list, at, QEvent::MouseButtonRelease);
}

void doubleClickEntry(QAbstractItemView& list, int row) {
    const QPointF at = placeOf(list, row);
    sendMouse(list, at, QEvent::MouseButtonPress);
    sendMouse(list, at, QEvent::MouseButtonRelease);
    sendMouse(list, at, QEvent::MouseButtonDblClick);
    sendMouse(list, at, QEvent::MouseButtonRelease);
}

void pressKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&widget, &release);
}

void chooseEntry(QComboBox& combo, int row) {
    // The drop-down list sets the entry and then reports the user's choice.
    combo.setCurrentIndex(row);
    emit combo.activated(row);
}

} // namespace userInput
