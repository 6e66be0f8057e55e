#pragma once

#include "core/EStreamError.h"

// Not every byte reached a file (a full disk, a write error): "ファイル %s に書き込めません".
class EFWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;

    static EFWriteError forFile(std::string_view name) {
        return EFWriteError(format(u"ファイル %s に書き込めません", name));
    }
};
