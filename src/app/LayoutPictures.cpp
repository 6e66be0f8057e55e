/*
 * Builds each picture from filled boxes, frames and lines on its own blank image, with no state
 * kept between calls. Later shapes cover earlier ones, so the order of the calls is part of each
 * drawing. The page helper reads the bottom-left pixel as the background colour, so a glyph must
 * leave that pixel alone until its last page is drawn.
 */
#include "app/LayoutPictures.h"

#include "toolkit/PixelArt.h"

namespace {

using C = PixelArt::Colour;

// A sheet of paper with a folded corner and lines of text.
void page(QImage& image, int x, int y, int width, int height, C lines) {
    PixelArt::Fill(image, x, y, width, height, C::White);
    PixelArt::Frame(image, x, y, width, height, C::Black);
    const int fold = 6;
    // Painting the corner out after the frame also removes the frame there; the three lines below
    // close the edge again. The cast relies on the values of C matching the image's colour
    // indices.
    PixelArt::Fill(image, x + width - fold, y, fold, fold,
                   static_cast<C>(image.pixelIndex(0, image.height() - 1)));
    PixelArt::Line(image, x + width - fold - 1, y, x + width - 1, y + fold, C::Black);
    PixelArt::Line(image, x + width - fold - 1, y, x + width - fold - 1, y + fold, C::Black);
    PixelArt::Line(image, x + width - fold - 1, y + fold, x + width - 1, y + fold, C::Black);
    // A page at y 2 with height 26 gets rows 11, 14, 17, 20 and 23.
    for (int row = y + fold + 3; row < y + height - 3; row += 3)
        PixelArt::Line(image, x + 3, row, x + width - 5, row, lines);
}

// An arrow pointing right.
void arrowRight(QImage& image, int x, int y, int length, C colour) {
    // y is the centre row. With x 10 and length 14 the shaft fills columns 10 to 17, and the head
    // narrows from column 17 to its tip at 23.
    PixelArt::Fill(image, x, y - 2, length - 6, 5, colour);
    for (int i = 0; i < 7; ++i)
        PixelArt::Line(image, x + length - 7 + i, y - 6 + i, x + length - 7 + i, y + 6 - i, colour);
}

} // namespace

QImage LayoutPictures::CopyGlyph() {
    QImage image = PixelArt::Blank(42, 37, C::Olive);
    page(image, 2, 2, 20, 26, C::Navy);
    page(image, 20, 9, 20, 26, C::Navy);
    arrowRight(image, 10, 31, 14, C::Green);
    return image;
}

QImage LayoutPictures::DeleteGlyph() {
    QImage image = PixelArt::Blank(44, 42, C::Olive);
    // A waste bin with its lid lifted.
    PixelArt::Fill(image, 10, 14, 24, 26, C::Silver);
    PixelArt::Frame(image, 10, 14, 24, 26, C::Black);
    for (int x = 15; x < 32; x += 5)
        PixelArt::Line(image, x, 17, x, 36, C::Gray);
    // The lid ends at row 11 and the bin starts at row 14, which leaves the gap between them.
    PixelArt::Fill(image, 6, 7, 32, 5, C::Gray);
    PixelArt::Frame(image, 6, 7, 32, 5, C::Black);
    PixelArt::Fill(image, 18, 3, 8, 4, C::Gray);
    PixelArt::Frame(image, 18, 3, 8, 4, C::Black);
    // A red cross over it.
    PixelArt::Line(image, 2, 2, 41, 39, C::Red);
    // The same stroke one pixel further right, to make it thicker.
    PixelArt::Line(image, 3, 2, 42, 39, C::Red);
    PixelArt::Line(image, 41, 2, 2, 39, C::Red);
    PixelArt::Line(image, 42, 2, 3, 39, C::Red);
    return image;
}

QImage LayoutPictures::MoveGlyph() {
    QImage image = PixelArt::Blank(42, 38, C::Olive);
    page(image, 2, 4, 18, 24, C::Gray);
    page(image, 22, 10, 18, 24, C::Navy);
    arrowRight(image, 6, 33, 30, C::Red);
    return image;
}

QImage LayoutPictures::RunGlyph() {
    QImage image = PixelArt::Blank(47, 29, C::Olive);
    // A program window with a lightning bolt: starting something.
    PixelArt::Fill(image, 2, 3, 30, 23, C::White);
    PixelArt::Frame(image, 2, 3, 30, 23, C::Black);
    PixelArt::Fill(image, 3, 4, 28, 4, C::Navy);
    // Integer division moves both ends inward only every second row: 36 to 42 on row 2, 37 to 41
    // on row 4.
    for (int i = 0; i < 9; ++i)
        PixelArt::Line(image, 36 + i / 2, 2 + i, 42 - i / 2, 2 + i, C::Yellow);
    for (int i = 0; i < 9; ++i)
        PixelArt::Line(image, 35 + i / 2, 11 + i, 41 - i / 2, 11 + i, C::Yellow);
    PixelArt::Line(image, 36, 2, 44, 2, C::Black);
    PixelArt::Line(image, 36, 2, 34, 12, C::Black);
    PixelArt::Line(image, 44, 2, 41, 10, C::Black);
    PixelArt::Line(image, 38, 26, 45, 11, C::Black);
    return image;
}

QImage LayoutPictures::WindowIcon() {
    QImage image = PixelArt::Blank(32, 32, C::Teal);
    // A folder on teal, with a "v".
    PixelArt::Fill(image, 3, 7, 12, 4, C::Yellow);
    PixelArt::Fill(image, 3, 10, 26, 18, C::Yellow);
    PixelArt::Frame(image, 3, 10, 26, 18, C::Black);
    PixelArt::Frame(image, 3, 7, 12, 4, C::Black);
    // Three starting points per arm run to one end point, so the arms are broad at the top and
    // meet in a tip.
    for (int i = 0; i < 3; ++i) {
        PixelArt::Line(image, 10 + i, 13, 16, 25, C::Red);
        PixelArt::Line(image, 22 - i, 13, 16, 25, C::Red);
    }
    return image;
}

QImage LayoutPictures::ProgramIcon() {
    QImage image = PixelArt::Blank(32, 32, C::Navy);
    // Two pages on navy: the program's own file icon.
    PixelArt::Fill(image, 4, 3, 16, 22, C::White);
    PixelArt::Frame(image, 4, 3, 16, 22, C::Black);
    // Hides the lower right of the first page, so it has to come second.
    PixelArt::Fill(image, 12, 9, 16, 20, C::Aqua);
    PixelArt::Frame(image, 12, 9, 16, 20, C::Black);
    for (int row = 13; row < 27; row += 3)
        PixelArt::Line(image, 15, row, 25, row, C::Navy);
    return image;
}
