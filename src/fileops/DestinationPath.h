#pragma once

#include "platform/Text.h"

#include <string_view>
#include <utility>

namespace fileops {

// The resolved destination of a copy or move: the expansion of what the user typed, with the
// source's file name added when it names a directory. It is meant to be held in MaxPathLength
// bytes; a path that does not fit is never cut and acted on, because the cut path can name
// another file. It is only shown cut, in the create error.
class DestinationPath {
public:
    // The expansion of toFile by the current file services.
    static DestinationPath expand(std::string_view toFile);

    // True when the whole path fits in MaxPathLength bytes and can be handed to a service.
    bool fits() const noexcept { return path_.size() <= platform::MaxPathLength; }

    // The whole path; only to be acted on when it fits.
    const platform::Text& path() const noexcept { return path_; }

    // What the create error names: the first MaxPathLength bytes, never half a character.
    platform::Text held() const;

    // Adds "\" and the name, as given (even after a "\" at the end).
    void appendFileName(std::string_view fileName);

private:
    explicit DestinationPath(platform::Text path) : path_(std::move(path)) {}

    platform::Text path_;
};

} // namespace fileops
