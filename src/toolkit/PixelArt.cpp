/*
 * Draws pictures pixel by pixel into 8-bit indexed images, where a pixel stores the number of a
 * colour and not the colour itself. Blank makes the image with the shared 16-entry table; FromRows
 * starts from it and sets pixels from characters, while Fill, Line and Frame change an image
 * already made. These last three skip pixels outside the image, so a shape may overhang its edges.
 */
#include "toolkit/PixelArt.h"

#include <cstdlib>

namespace {

// The order must match PixelArt::Colour, whose values serve as indices: entry 9 is the red of Red.
const QList<QRgb>& colourTable() {
    static const QList<QRgb> table{
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
        qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return table;
}

int indexOf(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return PixelArt::Silver;
}

} // namespace

QImage PixelArt::Blank(int width, int height, Colour colour) {
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(colourTable());
    image.fill(static_cast<uint>(colour));
    return image;
}

QImage PixelArt::FromRows(std::initializer_list<std::string_view> rows) {
    const int height = static_cast<int>(rows.size());
    // The first row sets the width: longer rows are cut, shorter ones keep Silver at their right
    // end.
    const int width = height == 0 ? 0 : static_cast<int>(rows.begin()->size());
    QImage image = Blank(width, height, Silver);
    int y = 0;
    for (const auto row : rows) {
        for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x)
            image.setPixel(x, y, static_cast<uint>(indexOf(row[static_cast<std::size_t>(x)])));
        ++y;
    }
    return image;
}

void PixelArt::Fill(QImage& image, int x, int y, int width, int height, Colour colour) {
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            if (image.valid(column, row))
                image.setPixel(column, row, static_cast<uint>(colour));
}

void PixelArt::Line(QImage& image, int x0, int y0, int x1, int y1, Colour colour) {
    // Bresenham, both ends included.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        if (image.valid(x0, y0))
            image.setPixel(x0, y0, static_cast<uint>(colour));
        if (x0 == x1 && y0 == y1)
            break;
        // Taken once, before error changes, so that one pass can step both ways. From (0,0) to
        // (4,2) error starts at 4 - 2 = 2 and the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void PixelArt::Frame(QImage& image, int x, int y, int width, int height, Colour colour) {
    Line(image, x, y, x + width - 1, y, colour);
    Line(image, x, y + height - 1, x + width - 1, y + height - 1, colour);
    Line(image, x, y, x, y + height - 1, colour);
    Line(image, x + width - 1, y, x + width - 1, y + height - 1, colour);
}
