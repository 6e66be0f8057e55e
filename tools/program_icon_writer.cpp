// Writes the program's own icon, the picture the window system shows for the program file, as
// PNG files for the desktop's icon theme: hicolor/<n>x<n>/apps/veko74.png under the given folder.
// The picture is drawn in 32 x 32 pixels; the larger sizes repeat each pixel, so that the edges
// stay as sharp as the original's.
//
//   program_icon_writer OUTPUT_FOLDER
#include "app/LayoutPictures.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QImage icon = LayoutPictures::ProgramIcon();
    for (const int size : {32, 64, 128, 256}) {
        const QString folder =
            QStringLiteral("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        const QString file = folder + QStringLiteral("/veko74.png");
        const QImage scaled =
            icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!QDir().mkpath(folder) || !scaled.save(file, "PNG")) {
            std::fprintf(stderr, "program_icon_writer: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
