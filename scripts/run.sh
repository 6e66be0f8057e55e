#!/usr/bin/env bash
# Installs what the program needs and is missing, builds veko74 (without its tests and
# benchmarks) and starts it. It says one line per step; the whole output of apt and of the build
# goes to a log it names, and a step that fails shows its errors in full. With no display it
# starts the program on a virtual display (Xvfb) and says so. VEKO74_BUILD_DIR picks the build
# folder (default: build).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEKO74_BUILD_DIR:-"$top/build"}
mkdir -p "$build"
log="$build/run.log"
: >"$log"
echo "veko74: the whole output of each step goes to $log"

# The output of the step that failed, from the line it began at, without the lines that only
# tell of progress: apt's downloads and unpacking, CMake's reports, the build's steps done.
# Errors stay whole.
failed() { # WHAT FIRST_LINE
  echo "veko74: $1 failed:" >&2
  tail -n "+$2" "$log" | grep -vE '^(-- |\[[0-9]+/[0-9]+\] |Get:[0-9]+ |Hit:[0-9]+ |Ign:[0-9]+ |Fetched |Selecting previously unselected |\(Reading database |Preparing to unpack |Unpacking |Setting up |Processing triggers )' >&2 || true
  echo "veko74: the whole output is in $log" >&2
  exit 1
}
first_line() { echo $(($(wc -l <"$log") + 1)); }

missing=$("$top/scripts/setup.sh" --program --missing)
if [ -n "$missing" ]; then
  count=$(echo "$missing" | wc -l)
  [ "$count" -eq 1 ] && noun=package || noun=packages
  echo "veko74: installing $count $noun…"
  from=$(first_line)
  "$top/scripts/setup.sh" --program >>"$log" 2>&1 || failed "installing" "$from"
fi

echo "veko74: building…"
from=$(first_line)
{
  cmake -S "$top" -B "$build" -G Ninja -DVEKO74_TESTS=OFF -DVEKO74_BENCHMARKS=OFF &&
    cmake --build "$build" -j "$(nproc)" --target veko74
} >>"$log" 2>&1 </dev/null || failed "building" "$from"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "veko74: starting on a virtual display (Xvfb), as there is no display here; nothing will be seen on screen"
  # A runtime folder of its own (mktemp -d makes it 0700), as a desktop session would give it;
  # removed when the program ends.
  runtime=$(mktemp -d /tmp/veko74-runtime.XXXXXX)
  trap 'rm -rf "$runtime"' EXIT
  status=0
  XDG_RUNTIME_DIR="$runtime" xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$build/veko74" || status=$?
  exit "$status"
fi
echo "veko74: starting"
exec "$build/veko74"
