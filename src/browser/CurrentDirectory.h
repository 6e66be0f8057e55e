#pragma once

#include "platform/Text.h"

#include <string_view>

namespace browser {

// The process's current drive and directory as the browser moves it.
class CurrentDirectory {
public:
    // Makes path current, taken relative to the directory shown ("d:" alone stands for the
    // directory the system keeps for drive d), and gives the directory entered as the system
    // reports it. Raises EInOutError when it cannot be entered; the directory shown is then
    // current again.
    static platform::Text enter(std::string_view shown, std::string_view path);

    // Makes the directory shown current again. Raises EInOutError when it cannot be entered.
    static void reenter(std::string_view shown);
};

} // namespace browser
