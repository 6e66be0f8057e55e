// The yardstick of the start-up benchmark: the least a Qt 6 Widgets program does to put a window
// of the main window's size on the screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(640, 227);
    window.show();
    return QApplication::exec();
}
