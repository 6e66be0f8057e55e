#pragma once

#include "core/Exception.h"

// A failure to open or create a file, or to move one.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};
