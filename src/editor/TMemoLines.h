#pragma once

#include <string_view>

class TMemo;

// A memo's line list as the editors use it: the memo's whole text to and from a file. Names are
// texts of at most 255 bytes, handed to the file services as given.
class TMemoLines {
public:
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}

    TMemoLines(const TMemoLines&) = delete;
    TMemoLines& operator=(const TMemoLines&) = delete;

    // Replaces the memo's text by the converted content of the file (editor::MemoFile::load), or
    // leaves the memo untouched (caret, selection, scroll position) when its text already equals
    // that content. On EFOpenError, EOutOfResources or EFReadError the memo is unchanged.
    void LoadFromFile(std::string_view name);

    // Writes the memo's exact bytes as the file's whole content (editor::MemoFile::save).
    void SaveToFile(std::string_view name) const;

private:
    TMemo& memo_;
};
