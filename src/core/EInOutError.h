#pragma once

#include "core/Exception.h"
#include "platform/DosError.h"

// A drive or directory could not be made current. The message follows the system's error code.
class EInOutError : public Exception {
public:
    explicit EInOutError(int errorCode);
    explicit EInOutError(platform::DosError error) : EInOutError(platform::codeOf(error)) {}

    int ErrorCode() const noexcept { return errorCode_; }

private:
    int errorCode_;
};
