#pragma once

#include <functional>
#include <string>

// Runs the body in a forked child with a mount namespace of its own (nothing anyone else sees is
// mounted or unmounted, and what the body mounts goes with the child) and gives what the body
// said; "SKIP …" when the child could not set up, and a text of its own when it did not end by
// itself.
std::string inChild(const std::function<std::string()>& body);
