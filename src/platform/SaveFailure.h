#pragma once

#include "platform/DosError.h"

namespace platform {

// The step of a whole-file save that failed: making the file (the name refused, the entry not
// made), or writing its bytes and putting them in the file's place (no room for them, the
// medium failing, the commit refused).
enum class SaveStep { Making, Writing };

// Why a save failed: the step, and the code the system gave for it. It reads as that code
// where only the code matters.
struct SaveFailure {
    SaveStep step;
    DosError error;

    constexpr operator DosError() const { return error; }
};

} // namespace platform
