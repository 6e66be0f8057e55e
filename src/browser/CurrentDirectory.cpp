#include "browser/CurrentDirectory.h"

#include "core/EInOutError.h"
#include "platform/FileServices.h"

namespace browser {

namespace {

void returnTo(std::string_view shown) {
    if (!shown.empty())
        (void)platform::fileServicesSeam.get().setCurrentDirectory(shown);
}

} // namespace

platform::Text CurrentDirectory::enter(std::string_view shown, std::string_view path) {
    platform::FileServices& services = platform::fileServicesSeam.get();
    // Relative paths start from the directory shown. Its failure is not the user's target: a
    // directory that vanished while shown must not keep the user from going elsewhere, and a
    // relative path then fails on its own.
    returnTo(shown);
    if (auto entered = services.setCurrentDirectory(path); !entered) {
        returnTo(shown);
        throw EInOutError(entered.error());
    }
    auto directory = services.currentDirectory();
    if (!directory) {
        returnTo(shown);
        throw EInOutError(directory.error());
    }
    return *directory;
}

void CurrentDirectory::reenter(std::string_view shown) {
    if (auto entered = platform::fileServicesSeam.get().setCurrentDirectory(shown); !entered)
        throw EInOutError(entered.error());
}

} // namespace browser
