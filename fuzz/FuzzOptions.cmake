# Compiler settings of the fuzz build: clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer on every source, and a working <expected>.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VEKO74_FUZZ needs clang (libFuzzer); configure with "
                      "-DCMAKE_CXX_COMPILER=clang++-16 or scripts/fuzz.sh")
endif()

include(CheckCXXSourceCompiles)

# libstdc++ 12 offers std::expected only when __cpp_concepts reaches 202002L. Clang 16 has what
# that header relies on (conditionally trivial special members) but still reports 201907L, so the
# check is retried with the value raised. Older clang lacks the feature and is refused.
set(VEKO74_EXPECTED_PROBE [=[
#include <expected>
#include <string>
std::expected<std::string, int> text(bool good) {
    if (good)
        return std::string("text");
    return std::unexpected(3);
}
std::expected<void, int> nothing() { return {}; }
int main() { return text(true)->size() == 4 && nothing() && !text(false) ? 0 : 1; }
]=])
check_cxx_source_compiles("${VEKO74_EXPECTED_PROBE}" VEKO74_HAS_EXPECTED)
if(NOT VEKO74_HAS_EXPECTED)
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
    message(FATAL_ERROR "clang ${CMAKE_CXX_COMPILER_VERSION} cannot build std::expected with "
                        "this standard library; use clang 16 or later (clang-16 on Debian 12)")
  endif()
  set(VEKO74_CONCEPTS_FLAGS -U__cpp_concepts -D__cpp_concepts=202002L)
  set(CMAKE_REQUIRED_FLAGS "-U__cpp_concepts -D__cpp_concepts=202002L")
  check_cxx_source_compiles("${VEKO74_EXPECTED_PROBE}" VEKO74_HAS_EXPECTED_WITH_CONCEPTS)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT VEKO74_HAS_EXPECTED_WITH_CONCEPTS)
    message(FATAL_ERROR "std::expected does not build with ${CMAKE_CXX_COMPILER}")
  endif()
  add_compile_options(${VEKO74_CONCEPTS_FLAGS})
endif()

# Every source gets the fuzzer's coverage hooks and the sanitizers; a finding stops the run.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
