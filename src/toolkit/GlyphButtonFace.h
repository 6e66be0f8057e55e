#pragma once

#include <QPixmap>

class QPushButton;

// Draws a push button the way the toolkit's glyph buttons look: the raised face, then the glyph
// left of the caption with 4 pixels between them, the pair centred on the button.
class GlyphButtonFace {
public:
    static constexpr int Spacing = 4;

    // Paints the button; without a glyph the caption alone is centred.
    static void Paint(QPushButton& button, const QPixmap& glyph);
};
