#pragma once

#include "platform/CurrentPlaces.h"
#include "platform/Text.h"

#include <memory>
#include <string_view>

namespace browser {

// The process's current drive and directory as the browser moves it.
class CurrentDirectory {
public:
    // Makes path current, taken relative to the directory shown ("d:" alone stands for the
    // directory the system keeps for drive d), and gives the directory entered as the system
    // reports it. Raises EInOutError when it cannot be entered; what was current before (the
    // directory shown, where it could be entered) is then current again.
    static platform::Text enter(std::string_view shown, std::string_view path);

    // Makes the directory shown current again. Raises EInOutError when it cannot be entered.
    static void reenter(std::string_view shown);

    // The current drive and directories as they were when it was made, put back when it goes
    // unless kept: an operation that moves them and then fails, or is given up, leaves what was
    // current before, without asking any medium (so even after a Cancel, and without waiting on
    // a medium that does not answer).
    class WayBack {
    public:
        WayBack();
        ~WayBack();
        WayBack(const WayBack&) = delete;
        WayBack& operator=(const WayBack&) = delete;

        // The operation succeeded: what is current now stays.
        void keep() { places_.reset(); }

    private:
        std::unique_ptr<platform::CurrentPlaces> places_;
    };
};

} // namespace browser
