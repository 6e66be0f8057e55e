#pragma once

#include <expected>

namespace platform {

// A host call's outcome, and that of the platform's own work made of host calls: its value, or
// the errno it failed with.
template <class T = void> using HostResult = std::expected<T, int>;

} // namespace platform
