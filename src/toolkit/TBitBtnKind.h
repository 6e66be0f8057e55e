#pragma once

// The predefined kinds of a bitmap button this program uses.
enum class TBitBtnKind {
    bkCustom, // caption only, no glyph, modal result 0
    bkOK,     // "OK" when no caption is given, the OK glyph, modal result 1, the default button
    bkHelp,   // the help glyph, modal result 0
    bkAbort,  // the abort glyph, modal result 3
};

using enum TBitBtnKind;
