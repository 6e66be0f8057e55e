#pragma once

#include "platform/FileServices.h"

namespace editor {

// A file handle of the file services that is closed when the object goes, on every path. The
// result of that close is ignored, as the program ignores every close result of a read.
class OpenFile {
public:
    explicit OpenFile(platform::FileHandle handle) : handle_(handle) {}
    ~OpenFile() { (void)platform::fileServices()._lclose(handle_); }

    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    platform::FileHandle handle() const { return handle_; }

private:
    platform::FileHandle handle_;
};

} // namespace editor
