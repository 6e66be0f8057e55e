#pragma once

#include "core/Exception.h"

// The clipboard offers a text that its owner did not hand over:
// "クリップボードのテキストを受け取れません".
class EClipboardError : public Exception {
public:
    EClipboardError() : Exception(format(u"クリップボードのテキストを受け取れません", {})) {}
};
