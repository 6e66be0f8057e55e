#pragma once

#include "core/EStreamError.h"

// A file could not be opened for reading: "ファイル %s は開けません".
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;

    // The error naming the file, the name standing as given.
    static EFOpenError forFile(std::string_view name) {
        return EFOpenError(format(u"ファイル %s は開けません", name));
    }
};
