#pragma once

#include "core/EStreamError.h"

// A file that was open could not be read to its end: "ファイル %s を読み込めません".
class EFReadError : public EStreamError {
public:
    using EStreamError::EStreamError;

    static EFReadError forFile(std::string_view name) {
        return EFReadError(format(u"ファイル %s を読み込めません", name));
    }
};
