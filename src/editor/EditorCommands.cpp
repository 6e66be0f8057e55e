/*
 * Loads a file into a memo, then backs up the memo's text.
 */
#include "editor/EditorCommands.h"

#include "editor/MemoFile.h"
#include "editor/TMemo.h"

namespace editor {

void readWithBackup(TMemo& memo, std::string_view fileName) {
    memo.Lines.LoadFromFile(fileName);
    MemoFile::writeBackup(fileName, memo.Text());
}

} // namespace editor
