#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// The fonts here draw the layout's faces a little wider than the faces the layout was made for,
// so a caption can need a pixel or two more than its control gives it. Rather than cut it, its
// letters are set a little closer together until the whole caption fits; but never so close
// that letters touch. A caption that is longer than that can make up is cut with an ellipsis.
class CaptionFit {
public:
    // Letters are set no closer than this, in percent of the font's own spacing.
    static constexpr int TightestSpacing = 90;

    // What is drawn: the font and the text.
    struct Shown {
        QFont font;
        QString text;
    };

    // The caption as it is drawn within the room (a free pixel kept at the right and the
    // bottom), given the QPainter text flags (word wrap, alignment): in its font when it fits,
    // else in the same face, size and weight with tighter letter spacing, down to
    // TightestSpacing. A caption on one line that does not fit even then keeps its font and is
    // cut at the right with "…"; wrapped text is never cut.
    static Shown Fitted(const QFont& font, const QString& text, QSize room, int flags);
};
