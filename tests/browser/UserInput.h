#pragma once

#include <QAbstractItemView>
#include <QComboBox>

// What a user does to the browser's controls, delivered as the window system delivers it.
namespace userInput {

void clickEntry(QAbstractItemView& list, int row);
void doubleClickEntry(QAbstractItemView& list, int row);
void pressKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Picks an entry from the drop-down list, as a click in the open list does.
void chooseEntry(QComboBox& combo, int row);

} // namespace userInput
