#include "browser/UserInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace userInput {

namespace {

void sendMouse(QListWidget& list, int row, QEvent::Type type) {
    QListWidgetItem* item = list.item(row);
    Q_ASSERT(item);
    list.scrollToItem(item);
    const QPointF at = list.visualItemRect(item).center();
    QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &event);
}

} // namespace

void clickEntry(QListWidget& list, int row) {
    sendMouse(list, row, QEvent::MouseButtonPress);
    sendMouse(list, row, QEvent::MouseButtonRelease);
}

void doubleClickEntry(QListWidget& list, int row) {
    clickEntry(list, row);
    sendMouse(list, row, QEvent::MouseButtonDblClick);
    sendMouse(list, row, QEvent::MouseButtonRelease);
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
