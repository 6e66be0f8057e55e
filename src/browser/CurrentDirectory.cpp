#include "browser/CurrentDirectory.h"

#include "core/EInOutError.h"
#include "platform/FileServices.h"

namespace browser {

platform::Text CurrentDirectory::enter(std::string_view shown, std::string_view path) {
    platform::FileServices& services = platform::fileServicesSeam.get();
    // Relative paths start from the directory shown. Its failure is not the user's target: a
    // directory that vanished while shown must not keep the user from going elsewhere, and a
    // relative path then fails on its own.
    if (!shown.empty())
        (void)services.setCurrentDirectory(shown);
    WayBack wayBack;
    if (auto entered = services.setCurrentDirectory(path); !entered)
        throw EInOutError(entered.error());
    auto directory = services.currentDirectory();
    if (!directory)
        throw EInOutError(directory.error());
    wayBack.keep();
    return *directory;
}

void CurrentDirectory::reenter(std::string_view shown) {
    if (auto entered = platform::fileServicesSeam.get().setCurrentDirectory(shown); !entered)
        throw EInOutError(entered.error());
}

CurrentDirectory::WayBack::WayBack() : places_(platform::fileServicesSeam.get().currentPlaces()) {}

CurrentDirectory::WayBack::~WayBack() {
    if (places_)
        platform::fileServicesSeam.get().returnTo(*places_);
}

} // namespace browser
