#pragma once

#include "platform/Text.h"

#include <exception>
#include <functional>
#include <memory>

class TForm;

// The application object: builds the main window, runs the message loop until the main window
// closes, then destroys the window. Needs the QApplication made first.
class TApplication {
public:
    // Builds the main window with the function, shows it and runs the loop; 0 after a normal
    // end. When the window cannot be built, shows the "アプリケーション エラー" box naming the
    // error's class, the program file and the message, runs no loop and gives 1.
    static int Run(const std::function<std::unique_ptr<TForm>()>& createMainWindow);

    // The text of that box for a failure.
    static platform::Text ApplicationErrorText(std::exception_ptr failure);
};
