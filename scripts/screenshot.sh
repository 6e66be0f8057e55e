#!/usr/bin/env bash
# Starts the built veko74 on a virtual display and saves a picture of its window (needs xvfb-run,
# xdotool and ImageMagick's import).
#   screenshot.sh [PROGRAM] [OUT] [start|panel]
# "start" (the default, docs/screenshot.png) is the window as it opens; "panel"
# (docs/panel.png) is the From/To panel after a click on a file and on copy, in a folder of
# sample files.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-"$top/build/veko74"}
view=${3:-start}
case "$view" in
start) out=${2:-"$top/docs/screenshot.png"} ;;
panel) out=${2:-"$top/docs/panel.png"} ;;
*) echo "screenshot.sh: unknown view $view (start or panel)" >&2; exit 2 ;;
esac
program=$(realpath "$program")
out=$(realpath -m "$out")
folder=$(mktemp -d /tmp/DOCSXXXX)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder/SAMPLES/LETTERS"
printf 'memo\r\n' >"$folder/SAMPLES/MEMO.TXT"
printf 'report\r\n' >"$folder/SAMPLES/REPORT.DOC"
printf 'notes\r\n' >"$folder/SAMPLES/NOTES.TXT"
cd "$folder/SAMPLES"
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
    QT_QPA_PLATFORM=xcb "$0" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^veKO74$" | head -n 1)
    sleep 1
    if [ "$2" = panel ]; then
        # The first file of FileListBox1 (at 392, 32), then the copy button of GroupBox2
        # (at 8, 152; the button at 312, 16, 113 x 49 in it).
        xdotool mousemove --window "$window" 420 42 click 1
        sleep 0.5
        xdotool mousemove --window "$window" 376 192 click 1
        sleep 1
        # The To field: FNB at 8, 8, Edit3 at 80, 72 in it.
        xdotool mousemove --window "$window" 300 96 click 1
        xdotool type --delay 20 "LETTERS\\MEMO.TXT"
        sleep 0.5
    fi
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
    kill $pid
    wait $pid || true
' "$program" "$out" "$view"
echo "saved $out"
