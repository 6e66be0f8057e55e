#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

// Asks the condition again and again, 50 ms apart, until it holds or the deadline has passed.
// The deadline is generous, because the program and the X server may be slow under load; a
// condition that never holds fails with what was awaited.
testing::AssertionResult Eventually(const std::function<bool()>& condition,
                                    const std::string& awaited,
                                    std::chrono::milliseconds deadline = std::chrono::seconds(20));
