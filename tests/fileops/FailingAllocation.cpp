#include "fileops/FailingAllocation.h"

#include <new>

bool failNothrowArrayAllocations = false;

// Replaces the library's nothrow array new for this test program; it hands the work to the
// throwing one, so that the matching delete[] stays the library's (and the sanitizer's).
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (failNothrowArrayAllocations)
        return nullptr;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}
