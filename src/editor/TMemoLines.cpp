/*
 * Passes a memo's whole text to and from its file through MemoFile.
 */
#include "editor/TMemoLines.h"

#include "editor/MemoFile.h"
#include "editor/TMemo.h"

void TMemoLines::LoadFromFile(std::string_view name) {
    const platform::Text text = editor::MemoFile::load(name);
    // A load that throws never gets here, so the memo stays untouched.
    if (memo_.Text() != text)
        memo_.SetText(text);
}

void TMemoLines::SaveToFile(std::string_view name) const {
    editor::MemoFile::save(name, memo_.Text());
}
