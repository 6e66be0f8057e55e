#pragma once

#include "core/Exception.h"

// A buffer could not be had: "メモリが足りません".
class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception(format(u"メモリが足りません", {})) {}
};
