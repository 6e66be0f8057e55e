#pragma once

#include <string_view>

class TMemo;

namespace editor {

// The read of an editor pane: the file into the memo, then the backup of what the memo now holds
// under the backup name, unless that name leads to the file just read. A failed read writes no
// backup; a failed backup leaves the memo holding the text just read. Throws as
// TMemoLines::LoadFromFile and MemoFile::writeBackup do.
void readWithBackup(TMemo& memo, std::string_view fileName);

} // namespace editor
