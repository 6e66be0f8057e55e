#!/usr/bin/env bash
# Installs what is missing, builds veko74 and starts it. With no display it starts the program on
# a virtual display (Xvfb) and says so.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "veko74: no display found; starting on a virtual display (Xvfb). Nothing will be seen on screen."
  # A runtime folder of its own (mktemp -d makes it 0700), as a desktop session would give it;
  # removed when the program ends.
  runtime=$(mktemp -d /tmp/veko74-runtime.XXXXXX)
  trap 'rm -rf "$runtime"' EXIT
  status=0
  XDG_RUNTIME_DIR="$runtime" xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$top/build/veko74" || status=$?
  exit "$status"
fi
exec "$top/build/veko74"
