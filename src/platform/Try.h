#pragma once

#include <expected>
#include <utility>

// Evaluates `expression`, a std::expected: on failure returns its error from the calling
// function (whose own std::expected takes that error), else yields its value, moved out. One
// spelling for the early return every fallible step would otherwise write by hand. It is a GCC
// statement expression (clang has them too), so the calling function's return is the one taken.
#define VEKO74_TRY(expression)                                                                     \
    ({                                                                                             \
        auto&& veko74TryResult = (expression);                                                     \
        if (!veko74TryResult)                                                                      \
            return std::unexpected(std::move(veko74TryResult).error());                            \
        std::move(veko74TryResult).value();                                                        \
    })
