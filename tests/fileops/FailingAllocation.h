#pragma once

// While set, every nothrow array allocation fails, as when the heap is exhausted; the copy
// buffer is taken that way.
extern bool failNothrowArrayAllocations;
