#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/*.cpp) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz, and runs each for a bounded time on its seed corpus
# (fuzz/corpus/<target>/), with fuzz/<target>.dict where there is one. Fails when any target
# finds a crash, a leak, a time-out or a broken property; the input that did it is left in
# build-fuzz/artifacts/ (replay it with build-fuzz/fuzz/<target> FILE).
#   FUZZ_SECONDS   time per target (default 7)
#   FUZZ_TARGETS   the targets to run, separated by spaces (default: all)
#   VEKO74_FUZZ_BUILD_DIR   build folder (default: build-fuzz)
# Extra arguments go to every target (libFuzzer options such as -jobs=4 -workers=4).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEKO74_FUZZ_BUILD_DIR:-"$top/build-fuzz"}
seconds=${FUZZ_SECONDS:-7}

# Debian 12's clang 14 cannot build std::expected with libstdc++ 12; clang 16 can.
"$top/scripts/setup.sh" clang-16 libclang-rt-16-dev

cmake -S "$top" -B "$build" -G Ninja -DVEKO74_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
cmake --build "$build" -j 4

targets=${FUZZ_TARGETS:-$(cd "$top/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:abort_on_error=1
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}:halt_on_error=1
# Reports name functions and lines when a symbolizer is at hand (the llvm packages have one).
for symbolizer in llvm-symbolizer-16 llvm-symbolizer; do
  if command -v "$symbolizer" >/dev/null; then
    export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v "$symbolizer")}
    break
  fi
done
mkdir -p "$build/artifacts"
failed=()
for target in $targets; do
  # New inputs go to a scratch corpus in the build folder; the committed seeds are only read.
  scratch="$build/corpus/$target"
  seeds="$top/fuzz/corpus/$target"
  mkdir -p "$scratch" "$seeds"
  dictionary=()
  [ -f "$top/fuzz/$target.dict" ] && dictionary=(-dict="$top/fuzz/$target.dict")
  echo "== fuzz $target (${seconds} s) =="
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "${dictionary[@]}" "$@" "$scratch" "$seeds" 2>"$build/$target.log"; then
    tail -n 60 "$build/$target.log" >&2
    failed+=("$target")
  else
    grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$build/$target.log" || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "veko74 fuzz: findings in ${failed[*]} (inputs in $build/artifacts)" >&2
  exit 1
fi
