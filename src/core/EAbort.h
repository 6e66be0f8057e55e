#pragma once

#include "core/Exception.h"

// The silent failure: it ends a handler as any failure does (the rest of the handler is skipped)
// but the failure display shows no box for it. A copy the user stopped raises it.
class EAbort : public Exception {
public:
    EAbort() : Exception({}) {}
};
