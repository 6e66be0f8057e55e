#pragma once

#include "core/ProgressSink.h"
#include "platform/Seam.h"

// The one place through which a copy reports its progress: until the program's start installs
// its progress box (ProgressBoxSink::install), a stand-in that shows nothing and only waits for
// the copy; a SeamGuard may put another sink in place (tests).
extern platform::Seam<ProgressSink> progressSinkSeam;
