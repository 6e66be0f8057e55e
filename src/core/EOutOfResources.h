#pragma once

#include "core/Exception.h"

// A text is too long for a memo: "テキストが 32K を超えています".
class EOutOfResources : public Exception {
public:
    EOutOfResources() : Exception(format(u"テキストが 32K を超えています", {})) {}
};
