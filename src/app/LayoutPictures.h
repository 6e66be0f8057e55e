#pragma once

#include <QImage>

// The pictures stored with the main window's layout, our own drawings in 16 colours: the four
// glyphs of the Filer group (the bottom-left pixel's colour is transparent), the window's icon
// and the program's own icon.
class LayoutPictures {
public:
    static QImage CopyGlyph();   // 42 × 37
    static QImage DeleteGlyph(); // 44 × 42
    static QImage MoveGlyph();   // 42 × 38
    static QImage RunGlyph();    // 47 × 29
    static QImage WindowIcon();  // 32 × 32
    static QImage ProgramIcon(); // 32 × 32
};
