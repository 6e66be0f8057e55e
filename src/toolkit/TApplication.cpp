/*
 * Takes the program from building its main window to destroying it. Run calls the given function;
 * if that throws, ApplicationErrorText joins the exception's class name, the notice caption and
 * FailureDisplay's message, and a box with that text is shown in place of the event loop.
 */
#include "toolkit/TApplication.h"

#include "core/Exception.h"
#include "platform/CodePage932.h"
#include "toolkit/ApplicationTitle.h"
#include "toolkit/FailureDisplay.h"
#include "toolkit/NoticeDisplay.h"
#include "toolkit/TForm.h"

#include <QApplication>

#include <cxxabi.h>
#include <typeinfo>

using platform::CodePage932;

namespace {

std::string demangled(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so free must release it; when it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string classOf(std::exception_ptr failure) {
    try {
        // An exception_ptr gives no direct access to its object; rethrowing does, and typeid on
        // the caught reference yields the class actually thrown, not std::exception.
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return demangled(typeid(error));
    } catch (...) {
        return "unknown";
    }
}

} // namespace

platform::Text TApplication::ApplicationErrorText(std::exception_ptr failure) {
    // "Exception <class> in module <program>." and the message on the next line.
    return CodePage932::encode(u"例外 ") + classOf(failure) +
           CodePage932::encode(u" (モジュール ") + ApplicationTitle::NoticeCaption() + ")" +
           CodePage932::encode(u"。") + "\n" + FailureDisplay::TextFor(failure);
}

int TApplication::Run(const std::function<std::unique_ptr<TForm>()>& createMainWindow) {
    std::unique_ptr<TForm> mainWindow;
    try {
        mainWindow = createMainWindow();
    } catch (...) {
        NoticeDisplay::Show({NoticeKind::ApplicationError,
                             CodePage932::encode(u"アプリケーション エラー"),
                             ApplicationErrorText(std::current_exception())});
        return 1;
    }
    QApplication::setQuitOnLastWindowClosed(true);
    mainWindow->show();
    const int exitCode = QApplication::exec();
    mainWindow.reset();
    return exitCode;
}
