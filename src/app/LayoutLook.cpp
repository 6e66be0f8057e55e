/*
 * Turns the layout table's plain values into Qt fonts, colours and names, keeping no state.
 */
#include "app/LayoutLook.h"

#include <QPalette>
#include <QWidget>

namespace LayoutLook {

QFont fontOf(LayoutTable::Face face, int pixelSize, bool bold) {
    QFont font(face == LayoutTable::Face::System ? QStringLiteral("IPAGothic")
                                                 : QStringLiteral("Liberation Serif"));
    // Pixels, not points, so the size does not follow the screen's DPI.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QColor qColour(LayoutTable::Colour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

QString qName(std::string_view name) {
    // A string_view need not end in a null, hence the length.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QColor backgroundOf(const LayoutTable::Control& row, const QWidget& container) {
    using enum LayoutTable::Kind;
    if (row.background)
        return qColour(*row.background);
    switch (row.kind) {
    case Label:
        // Read from the live palette, so the container must already be painted: Label6 takes the
        // Black set on editor.
        return container.palette().color(QPalette::Window);
    case BitBtn:
    case SpeedButton:
        return qColour(LayoutTable::ButtonFace);
    default:
        return qColour(LayoutTable::Window);
    }
}

} // namespace LayoutLook
