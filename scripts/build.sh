#!/usr/bin/env bash
# Configures and builds veko74 with its tests and benchmarks into the given build folder
# (default: build). Extra arguments go to CMake's configure step.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
shift || true
# The tests and benchmarks are asked for by name: a build folder that scripts/run.sh configured
# without them gets them back. Arguments given (-DVEKO74_BENCHMARKS=OFF) come after and win.
cmake -S "$top" -B "$build" -G Ninja -DVEKO74_TESTS=ON -DVEKO74_BENCHMARKS=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
