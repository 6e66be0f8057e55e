// Entry point: the command line, then the window system, then the main window and its message
// loop.
#include "app/CommandLine.h"
#include "app/LayoutPictures.h"
#include "app/TForm1.h"
#include "platform/HostFileServices.h"
#include "platform/MediumWaiter.h"
#include "platform/WaitingFileServices.h"
#include "toolkit/ProgressBoxSink.h"
#include "toolkit/TApplication.h"
#include "toolkit/WindowMediumWaiter.h"

#include <QApplication>
#include <QFont>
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
    platform::HostFileServices::install();
    // Before QApplication, which needs a window system: --help and --version answer without one.
    const CommandLine::Reading reading =
        CommandLine::Read({argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)});
    switch (reading.request) {
    case CommandLine::Request::ShowHelp:
        std::fputs(CommandLine::HelpText().c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case CommandLine::Request::ShowVersion:
        std::fputs(CommandLine::VersionText().c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case CommandLine::Request::Refuse:
        std::fprintf(stderr, "%s\n", reading.refusal.c_str());
        return CommandLine::ExitCodeForRefusal;
    case CommandLine::Request::Start:
        break;
    }
    qtDefaultHandler = qInstallMessageHandler(messageHandler);
    QApplication application(argc, argv);
    // Lets the desktop match the window to the program's menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veko74"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The program's face, at the desktop's size: a memo lays out its empty text in the default
    // face as it is made, before it is given its own, which loaded a second face just for that.
    // Every box of the program sets this face itself; menus keep the desktop's.
    const QFont desktopFont = QApplication::font();
    QFont programFont = desktopFont;
    programFont.setFamilies({QStringLiteral("IPAGothic")});
    QApplication::setFont(programFont);
    QApplication::setFont(desktopFont, "QMenu");
    // The program's own icon, for windows that have none of their own.
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(LayoutPictures::ProgramIcon())));
    // Every call on a medium waits with the window alive, off its thread.
    platform::WaitingFileServices::install();
    platform::mediumWaiterSeam.setStandard(&WindowMediumWaiter::Standard);
    // A copy that takes a moment shows its progress in a box.
    ProgressBoxSink::install();
    platform::WaitingFileServices::startWithin(WindowMediumWaiter::FirstSlice);
    const int exitCode = TApplication::Run([] { return std::unique_ptr<TForm>(TForm1::Create()); });
    // A call given up may stay inside the kernel for good: the program ends without it, once
    // its windows are gone, rather than wait for it in the destructors of the file services.
    if (platform::WaitingFileServices::callsStuck()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
