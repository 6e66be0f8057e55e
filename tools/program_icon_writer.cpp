// Writes the program's own icon, the picture the window system shows for the program file, for
// the desktop's icon theme: hicolor/<n>x<n>/apps/veko74.png for each size asked for, and
// hicolor/scalable/apps/veko74.svg, under the given folder. The picture is drawn in 32 x 32
// pixels. A size that is a whole multiple of 32 repeats each pixel, so that the edges stay as
// sharp as the original's; any other size (16, 24, 48) gives each of its pixels the mean colour
// of the part of the picture it covers. The SVG draws the same pixels as squares.
//
//   program_icon_writer OUTPUT_FOLDER SIZE...
#include "app/LayoutPictures.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace {

// Each pixel of the result the mean of the picture's pixels it covers: the picture is first
// repeated up to a size both divide, where the result's pixels cover whole squares of it.
QImage scaledTo(const QImage& picture, int size) {
    if (size % picture.width() == 0)
        return picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int common = std::lcm(picture.width(), size);
    const QImage repeated =
        picture.scaled(common, common, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int block = common / size;
    QImage result(size, size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            long sum[4] = {};
            for (int dy = 0; dy < block; ++dy)
                for (int dx = 0; dx < block; ++dx) {
                    const QRgb pixel = repeated.pixel(x * block + dx, y * block + dy);
                    sum[0] += qRed(pixel);
                    sum[1] += qGreen(pixel);
                    sum[2] += qBlue(pixel);
                    sum[3] += qAlpha(pixel);
                }
            const long count = long{block} * block;
            const auto mean = [&](int channel) {
                return static_cast<int>((sum[channel] + count / 2) / count);
            };
            result.setPixel(x, y, qRgba(mean(0), mean(1), mean(2), mean(3)));
        }
    return result.convertToFormat(QImage::Format_ARGB32);
}

// One square per pixel, a row's neighbours of one colour joined, on a canvas of the picture's
// pixels; crisp edges, as the pixels are meant.
QString scalable(const QImage& picture) {
    QString text;
    QTextStream out(&text);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << picture.width() << "\" height=\""
        << picture.height() << "\" viewBox=\"0 0 " << picture.width() << ' ' << picture.height()
        << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width();) {
            const QRgb colour = picture.pixel(x, y);
            int run = 1;
            while (x + run < picture.width() && picture.pixel(x + run, y) == colour)
                ++run;
            if (qAlpha(colour) != 0) {
                out << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << run
                    << "\" height=\"1\" fill=\"" << QColor(colour).name(QColor::HexRgb) << '"';
                if (qAlpha(colour) != 255)
                    out << " fill-opacity=\"" << QString::number(qAlpha(colour) / 255.0, 'f', 3)
                        << '"';
                out << "/>\n";
            }
            x += run;
        }
    out << "</svg>\n";
    return text;
}

bool written(const QString& folder, const QString& file, const QByteArray& bytes) {
    QFile out(folder + QLatin1Char('/') + file);
    return QDir().mkpath(folder) && out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(bytes) == bytes.size() && out.flush();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    const QString top = QString::fromLocal8Bit(argv[1]);
    const QImage icon = LayoutPictures::ProgramIcon().convertToFormat(QImage::Format_ARGB32);
    for (int at = 2; at < argc; ++at) {
        const int size = std::atoi(argv[at]);
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "program_icon_writer: %s is no icon size\n", argv[at]);
            return 2;
        }
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(top).arg(size);
        if (!QDir().mkpath(folder) ||
            !scaledTo(icon, size).save(folder + QStringLiteral("/veko74.png"), "PNG")) {
            std::fprintf(stderr, "program_icon_writer: cannot write %s/veko74.png\n",
                         qPrintable(folder));
            return 1;
        }
    }
    const QString folder = top + QStringLiteral("/hicolor/scalable/apps");
    if (!written(folder, QStringLiteral("veko74.svg"), scalable(icon).toUtf8())) {
        std::fprintf(stderr, "program_icon_writer: cannot write %s/veko74.svg\n",
                     qPrintable(folder));
        return 1;
    }
    return 0;
}
