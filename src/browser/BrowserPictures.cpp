/*
 * Draws the pictures of folders and drives from letter maps in the source. A public method names a
 * map as a template argument; picture hands PictureCache a drawing function made for that map, and
 * that function calls draw, which turns letters into pixels through colourOf. The pixmaps are made
 * by calls rather than as static objects, because a QPixmap needs the application object to exist
 * first. Callers get references, not copies of their own.
 */
#include "browser/BrowserPictures.h"

#include "toolkit/PictureCache.h"

#include <QImage>

#include <array>
#include <string_view>

namespace browser {

namespace {

using PixelMap = std::array<std::string_view, 16>;

// One letter per pixel, each one of the 16 colours; "." is transparent.
QRgb colourOf(char letter) {
    // Lower case gives the dark shade and upper case the bright one: 'y' is (128, 128, 0), 'Y' is
    // (255, 255, 0). The greys break the pattern: 'w' is the light grey and 'K' the darker one.
    switch (letter) {
    case 'k':
        return qRgb(0, 0, 0);
    case 'r':
        return qRgb(128, 0, 0);
    case 'g':
        return qRgb(0, 128, 0);
    case 'y':
        return qRgb(128, 128, 0);
    case 'b':
        return qRgb(0, 0, 128);
    case 'm':
        return qRgb(128, 0, 128);
    case 'c':
        return qRgb(0, 128, 128);
    case 'w':
        return qRgb(192, 192, 192);
    case 'K':
        return qRgb(128, 128, 128);
    case 'R':
        return qRgb(255, 0, 0);
    case 'G':
        return qRgb(0, 255, 0);
    case 'Y':
        return qRgb(255, 255, 0);
    case 'B':
        return qRgb(0, 0, 255);
    case 'M':
        return qRgb(255, 0, 255);
    case 'C':
        return qRgb(0, 255, 255);
    case 'W':
        return qRgb(255, 255, 255);
    // Besides '.', a letter outside the sixteen ends up here too and leaves a transparent hole
    // instead of an error.
    default:
        return qRgba(0, 0, 0, 0);
    }
}

// Expects sixteen rows of sixteen letters: indexing a string_view is unchecked, so a shorter row
// would be read past its end.
QPixmap draw(const PixelMap& rows) {
    // The format has an alpha channel, which '.' needs. A new QImage holds undefined pixels, so
    // the loops set the background as well.
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, colourOf(rows[y][x]));
    return QPixmap::fromImage(image);
}

// White and yellow alternate and swap on the next row, which the eye blends into a pale yellow.
constexpr PixelMap closedFolderMap{
    "................", "................", "..kkkkk.........", ".kYWYWYk........",
    "kYWYWYWYkkkkkkk.", "kWYWYWYWYWYWYWyk", "kYWYWYWYWYWYWYyk", "kWYWYWYWYWYWYWyk",
    "kYWYWYWYWYWYWYyk", "kWYWYWYWYWYWYWyk", "kYWYWYWYWYWYWYyk", "kWYWYWYWYWYWYWyk",
    "kyyyyyyyyyyyyyyk", ".kkkkkkkkkkkkkk.", "................", "................",
};

constexpr PixelMap openFolderMap{
    "................", "................", "..kkkkk.........", ".kYWYWYk........",
    "kYWYWYWYkkkkkk..", "kWYWYWYWYWYWYk..", "kYWYkkkkkkkkkkkk", "kWYkYYYYYYYYYYyk",
    "kYkYYYYYYYYYYyk.", "kWkYYYYYYYYYYyk.", "kkYYYYYYYYYYyk..", "kkYYYYYYYYYYyk..",
    "kYYYYYYYYYYyk...", ".kkkkkkkkkkkk...", "................", "................",
};

// The open folder with a sheet in it, so that the current directory stands out.
constexpr PixelMap currentFolderMap{
    "................", ".....kkkkkkk....", "..kkkkWWWWWkk...", ".kYWkWkkkkWWk...",
    "kYWYkWWWWWWWkk..", "kWYWkWkkkkkWYk..", "kYWYkWWWWWWWkkkk", "kWYkYYYYYYYYYYyk",
    "kYkYYYYYYYYYYyk.", "kWkYYYYYYYYYYyk.", "kkYYYYYYYYYYyk..", "kkYYYYYYYYYYyk..",
    "kYYYYYYYYYYyk...", ".kkkkkkkkkkkk...", "................", "................",
};

constexpr PixelMap floppyMap{
    "................", ".kkkkkkkkkkkkkk.", ".kbbkwwwwwwkbbk.", ".kbbkwwwwwwkbbk.",
    ".kbbkwwwkkwkbbk.", ".kbbkwwwkkwkbbk.", ".kbbkwwwwwwkbbk.", ".kbbbkkkkkkbbbk.",
    ".kbbbbbbbbbbbbk.", ".kbbWWWWWWWWbbk.", ".kbbWkkkkkkWbbk.", ".kbbWWWWWWWWbbk.",
    ".kbbWkkkkkkWbbk.", ".kbbWWWWWWWWbbk.", ".kkkkkkkkkkkkkk.", "................",
};

constexpr PixelMap hardMap{
    "................", "................", "................", "................",
    "...kkkkkkkkkkkk.", "..kwwwwwwwwwwkk.", ".kwwwwwwwwwwkwk.", ".kkkkkkkkkkkwwk.",
    ".kwwwwwwwwwkwwk.", ".kwwwwwwwGwkwwk.", ".kwKKKKKwwwkwk..", ".kwwwwwwwwwkk...",
    ".kkkkkkkkkkk....", "................", "................", "................",
};

// The box of hardMap moved up three rows and made one row shorter, leaving room for the line and
// bar below it.
constexpr PixelMap networkMap{
    "................", "...kkkkkkkkkkkk.", "..kwwwwwwwwwwkk.", ".kwwwwwwwwwwkwk.",
    ".kkkkkkkkkkkwwk.", ".kwwwwwwwwwkwwk.", ".kwwwwwwwGwkwk..", ".kwKKKKKwwwkk...",
    ".kkkkkkkkkkk....", "......kk........", "......kk........", "..kkkkkkkkkkkk..",
    "..kBBkkBBkkBBk..", "..kkkkkkkkkkkk..", "................", "................",
};

// The centre is light grey, not '.', so the list's background does not show through it.
constexpr PixelMap cdRomMap{
    "................", ".....kkkkkk.....", "...kkWWWCCCkk...", "..kWWWWWCCCCCk..",
    ".kWWWWWWCCCCMMk.", ".kWWWWWkkCCMMMk.", "kWWWWWkwwkMMMMMk", "kYYYYYkwwkGGGGGk",
    "kYYYYYkwwkGGGGGk", "kYYYYYYkkGGGGGGk", ".kYYYYYYRRGGGGk.", ".kYYYYYRRRRGGGk.",
    "..kYYYRRRRRRRk..", "...kkRRRRRRkk...", ".....kkkkkk.....", "................",
};

constexpr PixelMap ramMap{
    "................", "................", "................", "..k.k.k.k.k.k...",
    ".kkkkkkkkkkkkkk.", ".kgggggggggggggk", ".kgkkkgkkkgkkkgk", ".kgkkkgkkkgkkkgk",
    ".kgkkkgkkkgkkkgk", ".kgggggggggggggk", ".kgYgYgYgYgYgYgk", ".kkkkkkkkkkkkkk.",
    "..k.k.k.k.k.k...", "................", "................", "................",
};

// The cache is handed a function without arguments, so the map has to be fixed at compile time;
// each map yields a function of its own.
template <const PixelMap& Rows> QPixmap drawing() {
    return draw(Rows);
}

template <const PixelMap& Rows> const QPixmap& picture() {
    return PictureCache::Picture(&drawing<Rows>);
}

} // namespace

const QPixmap& BrowserPictures::openFolder() {
    return picture<openFolderMap>();
}

const QPixmap& BrowserPictures::currentFolder() {
    return picture<currentFolderMap>();
}

const QPixmap& BrowserPictures::closedFolder() {
    return picture<closedFolderMap>();
}

const QPixmap& BrowserPictures::drive(platform::DriveKind kind) {
    switch (kind) {
    case platform::DriveKind::Removable:
        return picture<floppyMap>();
    case platform::DriveKind::Network:
        return picture<networkMap>();
    case platform::DriveKind::CdRom:
        return picture<cdRomMap>();
    case platform::DriveKind::RamDisk:
        return picture<ramMap>();
    // Fixed leaves the switch for the hard disk below, as would a value outside the listed kinds.
    case platform::DriveKind::Fixed:
        break;
    }
    return picture<hardMap>();
}

} // namespace browser
