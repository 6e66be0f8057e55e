/*
 * Builds the button pictures from rows of colour digits and turns them into pixmaps with a
 * transparent background. Glyph hands the picture straight to TransparentByBottomLeft;
 * DisabledGlyph passes it through disabledPicture first. Both of those steps take the bottom-left
 * pixel as the background, so that corner must stay background in every drawing. A kind without a
 * picture gives a null image, which ends as a null pixmap.
 */
#include "toolkit/StandardGlyphs.h"

#include "toolkit/PixelArt.h"

namespace {

// Olive ('3') is the background of every glyph: no glyph uses it otherwise.
QImage okPicture() {
    return PixelArt::FromRows({
        "333333333333333333",
        "333333333333333333",
        "333333333333333333",
        "333333333333333a33",
        "33333333333333aa33",
        "3333333333333aaa33",
        "333333333333aaa233",
        "333a3333333aaa2333",
        "333aa33333aaa23333",
        "333aaa333aaa233333",
        "3332aaa3aaa2333333",
        "33332aaaaa23333333",
        "333332aaa233333333",
        "3333332a2333333333",
        "333333323333333333",
        "333333333333333333",
        "333333333333333333",
        "333333333333333333",
    });
}

QImage helpPicture() {
    return PixelArt::FromRows({
        "333333333333333333",
        "333333333333333333",
        "3333333cccc3333333",
        "333333cc44cc333333",
        "33333cc4334cc33333",
        "33333cc3333cc33333",
        "333333333334c33333",
        "3333333333cc433333",
        "333333333cc4333333",
        "33333333cc43333333",
        "33333333cc33333333",
        "33333333cc33333333",
        "333333333333333333",
        "33333333cc33333333",
        "33333333cc33333333",
        "333333333333333333",
        "333333333333333333",
        "333333333333333333",
    });
}

QImage abortPicture() {
    return PixelArt::FromRows({
        "333333333333333333",
        "333333331133333333",
        "333331119911133333",
        "333319999999913333",
        "333199999999991333",
        "33199999999ff99133",
        "3319999999fff99133",
        "331999999fff999133",
        "31999999fff9999913",
        "3199999fff99999913",
        "331999fff999999133",
        "33199fff9999999133",
        "33199ff99999999133",
        "333199999999991333",
        "333319999999913333",
        "333331119911133333",
        "333333331133333333",
        "333333333333333333",
    });
}

// The disabled form: the shape in gray with a white shade one pixel down and right.
QImage disabledPicture(const QImage& picture) {
    // This is a colour index, not a colour, and can be cast to Colour because FromRows stores
    // Colour values as pixels. The result keeps this index in its own bottom-left pixel, since the
    // shade moves only right and down and background pixels are skipped; TransparentByBottomLeft
    // relies on that.
    const uint background = picture.pixelIndex(0, picture.height() - 1);
    QImage disabled = PixelArt::Blank(picture.width(), picture.height(),
                                      static_cast<PixelArt::Colour>(background));
    // White goes first so that gray covers it where the two overlap. With shape pixels at (4, 4)
    // and (5, 5), the first pass whitens (5, 5) and (6, 6); the second turns (4, 4) and (5, 5)
    // gray, leaving (6, 6) as the shade.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (static_cast<uint>(picture.pixelIndex(x, y)) == background)
                    continue;
                const int at = pass == 0 ? 1 : 0;
                // The shade of a shape pixel in the last column or row falls outside the picture
                // and is dropped.
                if (disabled.valid(x + at, y + at))
                    disabled.setPixel(x + at, y + at, pass == 0 ? PixelArt::White : PixelArt::Gray);
            }
    return disabled;
}

} // namespace

QImage StandardGlyphs::Picture(TBitBtnKind kind) {
    switch (kind) {
    case bkCustom:
        return {};
    case bkOK:
        return okPicture();
    case bkHelp:
        return helpPicture();
    case bkAbort:
        return abortPicture();
    }
    return {};
}

QPixmap StandardGlyphs::TransparentByBottomLeft(const QImage& picture) {
    if (picture.isNull())
        return {};
    // pixel() looks the index up in the colour table, so the value can be compared with the ARGB
    // pixels of the converted image.
    const QRgb transparent = picture.pixel(0, picture.height() - 1);
    QImage drawn = picture.convertToFormat(QImage::Format_ARGB32);
    // Every pixel of the background colour is cleared, not just those connected to the corner, so
    // a shape must not use that colour itself.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) == transparent)
                drawn.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(drawn);
}

QPixmap StandardGlyphs::Glyph(TBitBtnKind kind) {
    return TransparentByBottomLeft(Picture(kind));
}

QPixmap StandardGlyphs::DisabledGlyph(TBitBtnKind kind) {
    const QImage picture = Picture(kind);
    // The null test comes first because disabledPicture reads a pixel at once, and a null image
    // has none.
    return picture.isNull() ? QPixmap() : TransparentByBottomLeft(disabledPicture(picture));
}
