#!/usr/bin/env bash
# Installs what is missing, builds veko74 and makes its Debian package with cpack. Prints the
# package's path. Extra arguments go to CMake's configure step.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEKO74_BUILD_DIR:-"$top/build"}
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$build" "$@"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/veko74_*.deb
