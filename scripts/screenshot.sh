#!/usr/bin/env bash
# Starts the built veko74 on a virtual display and saves a picture of its window at start to
# docs/screenshot.png (needs xvfb-run, xdotool and ImageMagick's import).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-"$top/build/veko74"}
out=${2:-"$top/docs/screenshot.png"}
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
    QT_QPA_PLATFORM=xcb "$0" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^veKO74$" | head -n 1)
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
    kill $pid
    wait $pid || true
' "$program" "$out"
echo "saved $out"
