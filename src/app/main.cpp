// Entry point: the window system first, then the main window and its message loop.
#include "app/LayoutPictures.h"
#include "app/TForm1.h"
#include "toolkit/TApplication.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// Without a window system Qt ends the process from inside QApplication's constructor; this
// turns that end into exit code 255 with one line on standard error and no window.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "veko74: no window system can be reached\n");
        std::fflush(stderr);
        std::_Exit(255);
    }
    // Warnings of the failed connection and of the plugin that could not load on it precede it
    // and are the same news; the line above says it once.
    const char* category = context.category ? context.category : "";
    if ((type == QtWarningMsg || type == QtInfoMsg) &&
        (std::strcmp(category, "qt.qpa.xcb") == 0 || std::strcmp(category, "qt.qpa.plugin") == 0))
        return;
    if (qtDefaultHandler != nullptr)
        qtDefaultHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    qtDefaultHandler = qInstallMessageHandler(messageHandler);
    QApplication application(argc, argv);
    // Lets the desktop match the window to the program's menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veko74"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The program's own icon, for windows that have none of their own.
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(LayoutPictures::ProgramIcon())));
    return TApplication::Run([] { return std::unique_ptr<TForm>(TForm1::Create()); });
}
