// The second yardstick of the start-up benchmark: the bare window with one line of text in the
// program's face and size, the least any window that shows Japanese text here has to do. It
// loads the font configuration, one face and a few glyphs, which the bare window never does.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("text window"));
    window.resize(640, 227);
    QLabel line(QStringLiteral("A: を選ぶ時は必ずFDをいれてください"), &window);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(13);
    line.setFont(font);
    line.move(8, 8);
    window.show();
    return QApplication::exec();
}
