#pragma once

#include "app/LayoutTable.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <string_view>

class QWidget;

// How the window's builder draws what a layout row says: the fonts of the two faces, the
// colours, the object names, and the background a row leaves to its kind.
namespace LayoutLook {

// The font that draws the face here at that size.
QFont fontOf(LayoutTable::Face face, int pixelSize, bool bold = false);

// The colour as Qt draws it.
QColor qColour(LayoutTable::Colour colour);

// A control's object name, as the layout spells it.
QString qName(std::string_view name);

// The row's own background, or the one its kind takes: labels show their container's surface,
// buttons the button face, fields and lists the window background.
QColor backgroundOf(const LayoutTable::Control& row, const QWidget& container);

} // namespace LayoutLook
