#pragma once

#include <QImage>

#include <initializer_list>
#include <string_view>

// Pictures in the 16 standard colours, drawn in code: each row a string, one character per
// pixel, '0' to '9' and 'a' to 'f' naming the colours below.
class PixelArt {
public:
    enum Colour : int {
        Black = 0x0,
        Maroon = 0x1,
        Green = 0x2,
        Olive = 0x3,
        Navy = 0x4,
        Purple = 0x5,
        Teal = 0x6,
        Gray = 0x7,
        Silver = 0x8,
        Red = 0x9,
        Lime = 0xa,
        Yellow = 0xb,
        Blue = 0xc,
        Fuchsia = 0xd,
        Aqua = 0xe,
        White = 0xf,
    };

    // An indexed image with the 16-colour table; every row as wide as the first.
    static QImage FromRows(std::initializer_list<std::string_view> rows);

    // A blank indexed image of the given size in one colour, for pictures drawn by the methods
    // below.
    static QImage Blank(int width, int height, Colour colour);
    static void Fill(QImage& image, int x, int y, int width, int height, Colour colour);
    static void Line(QImage& image, int x0, int y0, int x1, int y1, Colour colour);
    static void Frame(QImage& image, int x, int y, int width, int height, Colour colour);
};
