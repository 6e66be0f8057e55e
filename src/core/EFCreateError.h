#pragma once

#include "core/EStreamError.h"

// A file could not be created or written: "ファイル %s を作成できません".
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;

    static EFCreateError forFile(std::string_view name) {
        return EFCreateError(format(u"ファイル %s を作成できません", name));
    }
};
