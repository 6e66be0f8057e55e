#pragma once

#include <string>
#include <utility>

namespace platform {

// A path as the host takes it: UTF-8 bytes, never the program's code page 932 text. A type of
// its own, so that one cannot be handed over where the other is meant.
class HostPath {
public:
    // The empty path, which names nothing.
    HostPath() = default;
    explicit HostPath(std::string bytes) : bytes_(std::move(bytes)) {}

    // The path's bytes, for the host's calls.
    const std::string& bytes() const { return bytes_; }
    const char* c_str() const { return bytes_.c_str(); }
    bool empty() const { return bytes_.empty(); }

    // Equal when their bytes are: two spellings of one entry are two paths.
    friend bool operator==(const HostPath&, const HostPath&) = default;

private:
    std::string bytes_;
};

} // namespace platform
