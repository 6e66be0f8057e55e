#pragma once

#include "toolkit/TBitBtnKind.h"

#include <QImage>
#include <QPixmap>

// The toolkit's standard glyphs of the button kinds: 18 × 18 pictures in 16 colours, each in a
// normal and a disabled form, our own drawings. The bottom-left pixel's colour is transparent.
class StandardGlyphs {
public:
    // The picture as drawn, before transparency; a null image for bkCustom.
    static QImage Picture(TBitBtnKind kind);

    // The normal and the disabled glyph, ready to draw.
    static QPixmap Glyph(TBitBtnKind kind);
    static QPixmap DisabledGlyph(TBitBtnKind kind);

    // A picture with the colour of its bottom-left pixel made transparent.
    static QPixmap TransparentByBottomLeft(const QImage& picture);
};
