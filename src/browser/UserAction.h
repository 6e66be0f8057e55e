#pragma once

#include <exception>
#include <functional>

namespace browser {

// Runs what a user's click, key or choice sets off in a file control. A failure it raises is
// shown to the user and ends the action; it never escapes into the window system's event loop.
void runUserAction(const std::function<void()>& action);

// Where failures of user actions go; the program shows them in its error box. Tests may put in
// their own receiver (nullptr restores the default).
using FailureReceiver = std::function<void(const std::exception_ptr&)>;
void setFailureReceiver(FailureReceiver receiver);

} // namespace browser
