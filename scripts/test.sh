#!/usr/bin/env bash
# Installs what is missing, builds veko74 with its tests and runs every test. Extra arguments go to
# CMake's configure step; VEKO74_BUILD_DIR picks the build folder (default: build).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEKO74_BUILD_DIR:-"$top/build"}
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$build" "$@"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)"
