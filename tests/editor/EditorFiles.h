#pragma once

#include "platform/Text.h"

#include <filesystem>
#include <string>
#include <string_view>

// A temporary directory of small files for the editor's tests, seen both from the host and
// through the program's DOS names ("C:\tmp\edXXXXXX\A.TXT"). Removed with the object.
class EditorFiles {
public:
    EditorFiles();
    ~EditorFiles();
    EditorFiles(const EditorFiles&) = delete;
    EditorFiles& operator=(const EditorFiles&) = delete;

    // The host path and the DOS path of a name inside the directory ("" for the directory).
    std::filesystem::path host(std::string_view relative = {}) const;
    platform::Text dos(std::string_view relative = {}) const;
    // The relative name of a DOS path inside the directory.
    std::string relative(std::string_view dosPath) const;
    // Makes the directory the program's current directory until the object goes.
    void setCurrent() const;

    void write(std::string_view relative, std::string_view bytes) const;
    std::string read(std::string_view relative) const;
    bool exists(std::string_view relative) const;
    void makeDirectory(std::string_view relative) const;
    void makeFifo(std::string_view relative) const;
    void makeReadOnly(std::string_view relative) const;
    // A directory chain below the temporary directory whose DOS path, with a backslash and the
    // name "A.TX" after it, is exactly `length` bytes long; gives that path.
    platform::Text dosPathOfLength(std::size_t length) const;

private:
    std::filesystem::path root_;
    mutable platform::Text formerCurrent_;
};
