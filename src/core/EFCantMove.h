#pragma once

#include "core/EStreamError.h"

// A read-only file could not be renamed and may not be copied away: "Cannot move file %s".
class EFCantMove : public EStreamError {
public:
    using EStreamError::EStreamError;

    static EFCantMove forFile(std::string_view name) {
        return EFCantMove(format(u"Cannot move file %s", name));
    }
};
