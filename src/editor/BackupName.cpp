/*
 * Derives a backup's file name by replacing the extension or adding one.
 */
#include "editor/BackupName.h"

#include "platform/CodePage932.h"

namespace editor {

using platform::CodePage932;

platform::Text backupName(std::string_view fileName) {
    const std::size_t separator = CodePage932::findLast(fileName, ".:\\");
    // For "C:\A.B\README" the last separator is the backslash, so ".BAK" is appended.
    const bool hasExtension = separator != std::string_view::npos && fileName[separator] == '.';
    platform::Text name(hasExtension ? fileName.substr(0, separator) : fileName);
    name += ".BAK";
    return platform::Text(CodePage932::cut(name, platform::MaxTextLength));
}

} // namespace editor
