#!/usr/bin/env bash
# Runs veko74 as a user would and prints "exit=N" with the program's exit code.
#   run_program.sh PROGRAM close-button  on a virtual display, clicks the close button
#   run_program.sh PROGRAM no-display    with the X11 platform and no display to reach
#   run_program.sh PROGRAM no-display-default-platform  the same, with no platform chosen
set -u
program=$1
how=$2
case "$how" in
no-display)
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 30 "$program"
    echo "exit=$?"
    ;;
no-display-default-platform)
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$program"
    echo "exit=$?"
    ;;
close-button)
    # The close button's centre in the window: GroupBox1 at 528, 32, the button at 8, 72 in it.
    xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
        QT_QPA_PLATFORM=xcb timeout 30 "$0" &
        pid=$!
        window=$(timeout 20 xdotool search --sync --onlyvisible --name "^veKO74$" | head -n 1)
        if [ -z "$window" ]; then echo "no window" >&2; kill $pid; wait $pid; echo "exit=none"; exit 0; fi
        sleep 0.5
        xdotool mousemove --window "$window" 576 120 click 1
        wait $pid
        echo "exit=$?"
    ' "$program"
    ;;
esac
