#pragma once

#include <QPixmap>

class QPushButton;

// Draws a push button the way the toolkit's glyph buttons look: a flat face in the button's own
// colour inside a raised edge (black outline, white light above and left, grey shade below and
// right; sunken while pressed, a second outline on the default button), then the glyph left of
// the caption with 4 pixels between them, the pair centred on the button.
class GlyphButtonFace {
public:
    static constexpr int Spacing = 4;
    // Pixels of edge on each side: inside them the face is drawn in its colour alone.
    static constexpr int EdgeWidth = 3;

    // Paints the button; without a glyph the caption alone is centred.
    static void Paint(QPushButton& button, const QPixmap& glyph);
};
