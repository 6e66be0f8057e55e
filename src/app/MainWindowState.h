#pragma once

#include "platform/Text.h"

#include <cstdint>

// The main window's shared state: one of each for the whole process, touched only by the UI
// thread, zero (the text empty) at start, never saved.
struct MainWindowState {
    // 0 normal mode, 1 help mode.
    static inline std::int16_t HelpMode = 0;
    // 1 once the file list has been clicked; arms the resize notice.
    static inline std::int16_t FileListTouched = 0;
    // The armed operation of the From/To panel: 0 none, 1 copy, 2 delete, 3 move, 5 run.
    static inline std::int16_t PendingOperation = 0;
    // The file name the editors read and save (at most 255 bytes).
    static inline platform::Text EditorFileName;
};

inline constexpr std::int16_t opNone = 0;
inline constexpr std::int16_t opCopy = 1;
inline constexpr std::int16_t opDelete = 2;
inline constexpr std::int16_t opMove = 3;
inline constexpr std::int16_t opRun = 5;
