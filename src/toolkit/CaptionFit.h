#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// The fonts here draw the layout's faces a little wider than the faces the layout was made for,
// so a caption can need a pixel or two more than its control gives it. Rather than cut it, its
// letters are set a little closer together until the whole caption fits.
class CaptionFit {
public:
    // The font that draws the text within the room (a free pixel kept at the right and the
    // bottom), given the QPainter text flags (word wrap, alignment): the font itself when the
    // text fits, else the same face, size and weight with tighter letter spacing, down to 80%.
    static QFont Fitted(const QFont& font, const QString& text, QSize room, int flags);
};
