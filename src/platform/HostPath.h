#pragma once

#include <string>
#include <utility>

namespace platform {

// A path as the host takes it: UTF-8 bytes, never the program's code page 932 text. A type of
// its own, so that one cannot be handed over where the other is meant.
class HostPath {
public:
    explicit HostPath(std::string bytes) : bytes_(std::move(bytes)) {}

    // The path's bytes, for the host's calls.
    const std::string& bytes() const { return bytes_; }
    const char* c_str() const { return bytes_.c_str(); }

private:
    std::string bytes_;
};

} // namespace platform
