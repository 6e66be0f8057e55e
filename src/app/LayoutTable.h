#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The main window's layout as data: one row per control, in creation order (a parent before its
// children; later windowed controls lie above earlier ones). The window's builder makes every
// control from its row, and the end-to-end tests find where to click in it. Nothing here knows
// Qt, so a test that drives the real program can read it without linking the program.
namespace LayoutTable {

enum class Kind {
    Label,
    FileList,
    DirectoryList,
    FilterCombo,
    DriveCombo,
    GroupBox,
    BitBtn,
    SpeedButton,
    Edit,
    Memo
};

// The two faces of the layout.
enum class Face { System, TimesNewRoman };

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// A rectangle in the client area of its parent, in the layout's pixels.
struct Rectangle {
    int left;
    int top;
    int width;
    int height;
};

struct Control {
    Kind kind;
    std::string_view name;
    std::string_view parent; // "Form1" for the window itself
    Rectangle place;
    std::u16string_view caption; // caption, or the text of a field or memo
    Face face;
    int pixelSize;
    bool bold;
    Colour text;
    // Group boxes bring their own; labels take their container's, buttons the button face and
    // fields and lists the window background.
    std::optional<Colour> background;
    int tab; // place in the window's tab cycle, -1 when the control takes no focus
};

inline constexpr Colour Black{0, 0, 0};
inline constexpr Colour Maroon{128, 0, 0};
inline constexpr Colour Navy{0, 0, 128};
inline constexpr Colour Purple{128, 0, 128};
inline constexpr Colour Teal{0, 128, 128};
inline constexpr Colour Red{255, 0, 0};
inline constexpr Colour Lime{0, 255, 0};
inline constexpr Colour Yellow{255, 255, 0};
inline constexpr Colour Blue{0, 0, 255};
inline constexpr Colour Fuchsia{255, 0, 255};
inline constexpr Colour Aqua{0, 255, 255};
inline constexpr Colour Cream{255, 255, 232};  // 15269887
inline constexpr Colour DarkBlue{0, 0, 160};   // 10485760
inline constexpr Colour Window{255, 255, 255}; // the system's field and list background
inline constexpr Colour ButtonFace{192, 192, 192};

// The window itself: its outer top-left corner, the size of its client area, its colour and
// font.
inline constexpr int WindowLeft = 1;
inline constexpr int WindowTop = 146;
inline constexpr int ClientWidth = 640;
inline constexpr int ClientHeight = 227;
inline constexpr Colour WindowColour = Teal;
inline constexpr int WindowPixelSize = 13;

// The height of one entry in the lists and the combo boxes' drop-downs.
inline constexpr int ItemHeight = 18;

using enum Kind;
using enum Face;
inline constexpr std::nullopt_t Own = std::nullopt;

// clang-format off
inline constexpr std::array Controls{
    Control{Label, "Label1", "Form1", {392, 8, 69, 20}, u"FileListBox", System, 13, false, Red, Own, -1},
    Control{Label, "Label2", "Form1", {136, 8, 111, 20}, u"DirectoryListBox", System, 13, false, Purple, Own, -1},
    Control{Label, "Label3", "Form1", {264, 8, 106, 20}, u"FilterComboBox", System, 13, false, Navy, Own, -1},
    Control{Label, "Label4", "Form1", {8, 8, 111, 20}, u"DriveCoMboBox", System, 13, false, Black, Own, -1},
    Control{Label, "Label5", "Form1", {8, 64, 105, 57}, u"A: を選ぶ時は必ずFDをいれてください", System, 13, false, Red, Own, -1},
    Control{FileList, "FileListBox1", "Form1", {392, 32, 121, 113}, u"", System, 13, false, Red, Own, 0},
    Control{DirectoryList, "DirectoryListBox1", "Form1", {136, 32, 121, 113}, u"", System, 13, false, Purple, Own, 1},
    Control{FilterCombo, "FilterComboBox1", "Form1", {264, 32, 121, 26}, u"", System, 13, false, Navy, Own, 2},
    Control{DriveCombo, "DriveComboBox1", "Form1", {8, 32, 121, 24}, u"", System, 13, false, Black, Own, 3},

    Control{GroupBox, "GroupBox1", "Form1", {528, 32, 97, 113}, u"veKO74", System, 13, false, Navy, Fuchsia, -1},
    Control{BitBtn, "BitBtn1", "GroupBox1", {8, 32, 81, 33}, u"Help", System, 13, false, Navy, Own, 4},
    Control{BitBtn, "BitBtn2", "GroupBox1", {8, 72, 81, 33}, u"close", System, 13, false, Navy, Own, 5},

    Control{GroupBox, "editor", "Form1", {8, 232, 625, 217}, u"Editor", System, 13, false, Teal, Black, -1},
    Control{Label, "Label6", "editor", {8, 16, 34, 25}, u"File", TimesNewRoman, 21, true, Teal, Own, -1},
    Control{Memo, "Memo1", "editor", {8, 56, 537, 153}, u"", System, 13, false, Black, Own, 6},
    Control{BitBtn, "cut", "editor", {552, 56, 65, 33}, u"cut", System, 13, false, Aqua, Own, 7},
    Control{BitBtn, "copy", "editor", {552, 96, 65, 33}, u"copy", System, 13, false, Fuchsia, Own, 8},
    Control{BitBtn, "paste", "editor", {552, 136, 65, 33}, u"paste", System, 13, false, Lime, Own, 9},
    Control{BitBtn, "clear", "editor", {552, 176, 65, 33}, u"clear", System, 13, false, Purple, Own, 10},
    Control{BitBtn, "read", "editor", {344, 16, 89, 33}, u"read", System, 13, false, Navy, Own, 11},
    Control{BitBtn, "save", "editor", {440, 16, 97, 33}, u"save", System, 13, false, Red, Own, 12},
    Control{Edit, "Edit1", "editor", {56, 16, 281, 25}, u"*.*", System, 21, false, Black, Own, 13},
    Control{BitBtn, "edon", "editor", {544, 16, 73, 33}, u"editor2", System, 13, false, Black, Own, 14},

    Control{GroupBox, "GroupBox2", "Form1", {8, 152, 625, 73}, u"Filer", System, 13, false, Cream, Maroon, -1},
    Control{SpeedButton, "SpeedButton1", "GroupBox2", {312, 16, 113, 49}, u"copy", System, 13, false, Black, Own, -1},
    Control{SpeedButton, "SpeedButton2", "GroupBox2", {48, 16, 113, 49}, u"del", System, 13, false, Black, Own, -1},
    Control{SpeedButton, "SpeedButton3", "GroupBox2", {184, 16, 105, 49}, u"move", System, 13, false, Black, Own, -1},
    Control{SpeedButton, "SpeedButton4", "GroupBox2", {480, 16, 105, 49}, u"run", System, 13, false, Red, Own, -1},

    Control{GroupBox, "FNB", "Form1", {8, 8, 625, 217}, u"From To", System, 13, false, Black, Maroon, -1},
    Control{Label, "Label7", "FNB", {16, 32, 50, 25}, u"From", TimesNewRoman, 21, true, Yellow, Own, -1},
    Control{Label, "Label8", "FNB", {16, 80, 24, 25}, u"To", TimesNewRoman, 21, true, Aqua, Own, -1},
    Control{Label, "Label9", "FNB", {272, 144, 145, 41}, u"(..)", TimesNewRoman, 32, true, Aqua, Own, -1},
    Control{Edit, "Edit2", "FNB", {80, 24, 537, 33}, u"Edit2", System, 13, false, Black, Own, 15},
    Control{Edit, "Edit3", "FNB", {80, 72, 537, 33}, u"Edit3", System, 13, false, Black, Own, 16},
    Control{BitBtn, "BitBtn4", "FNB", {448, 144, 81, 33}, u"", System, 13, false, Black, Own, 17},
    Control{BitBtn, "BitBtn5", "FNB", {144, 144, 81, 33}, u"Not", System, 13, false, Black, Own, 18},

    Control{GroupBox, "editor2", "Form1", {8, 8, 625, 217}, u"Editor", System, 13, false, Teal, DarkBlue, -1},
    Control{Label, "Label10", "editor2", {8, 16, 49, 25}, u"File", TimesNewRoman, 21, true, Teal, Own, -1},
    Control{Edit, "Edit4", "editor2", {56, 16, 281, 25}, u"*.*", System, 21, false, Teal, Own, 19},
    Control{Memo, "Memo2", "editor2", {8, 56, 537, 153}, u"Memo2\r\n", System, 21, false, Blue, Own, 20},
    Control{BitBtn, "save2", "editor2", {440, 16, 97, 33}, u"save", System, 13, false, Red, Own, 21},
    Control{BitBtn, "cut2", "editor2", {552, 56, 65, 33}, u"cut", System, 13, false, Teal, Own, 22},
    Control{BitBtn, "read2", "editor2", {344, 16, 89, 33}, u"read2", System, 13, false, Blue, Own, 23},
    Control{BitBtn, "copy2", "editor2", {552, 96, 65, 33}, u"copy", System, 13, false, Fuchsia, Own, 24},
    Control{BitBtn, "paste2", "editor2", {552, 136, 65, 33}, u"paste", System, 13, false, Lime, Own, 25},
    Control{BitBtn, "clear2", "editor2", {552, 176, 65, 33}, u"clear", System, 13, false, Purple, Own, 26},
    Control{BitBtn, "edon2", "editor2", {544, 16, 73, 33}, u"close", System, 13, false, Black, Own, 27},
};
// clang-format on

// The row of the control with this name. Used in constant expressions, a name that is not in
// the table stops the build.
constexpr const Control& Find(std::string_view name) {
    for (const Control& control : Controls)
        if (control.name == name)
            return control;
    throw "no control of this name in the layout";
}

// The place of the named control's row in Controls.
constexpr std::size_t IndexOf(std::string_view name) {
    for (std::size_t at = 0; at < Controls.size(); ++at)
        if (Controls[at].name == name)
            return at;
    throw "no control of this name in the layout";
}

// The control's rectangle in the window's client area: its place moved by every container it
// lies in.
constexpr Rectangle PlaceInWindow(std::string_view name) {
    Rectangle place = Find(name).place;
    for (std::string_view parent = Find(name).parent; parent != "Form1";
         parent = Find(parent).parent) {
        place.left += Find(parent).place.left;
        place.top += Find(parent).place.top;
    }
    return place;
}

// Every name once, every container made before what it holds, every tab place once: the
// builder relies on all three, so a row that breaks one stops the build.
constexpr bool IsWellFormed() {
    for (std::size_t at = 0; at < Controls.size(); ++at) {
        bool parentBefore = Controls[at].parent == "Form1";
        for (std::size_t before = 0; before < at; ++before) {
            if (Controls[before].name == Controls[at].name)
                return false;
            if (Controls[before].tab >= 0 && Controls[before].tab == Controls[at].tab)
                return false;
            if (Controls[before].name == Controls[at].parent &&
                Controls[before].kind == Kind::GroupBox)
                parentBefore = true;
        }
        if (!parentBefore)
            return false;
    }
    return true;
}
static_assert(IsWellFormed());

} // namespace LayoutTable
