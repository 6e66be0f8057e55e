#!/usr/bin/env bash
# The requests and times of reading a file into an editor, saving it, opening a large folder,
# changing the filter and copying a large file, on the test file system with a pause before each
# answer (a slow link), beside the least the same bytes need. Needs root: the volume is mounted
# at /media/root/HELD in a mount namespace of the run's own, which nothing else on the machine
# sees and which goes with the run.
#   sudo bench/round_trips.sh [--peers] [BUILD_FOLDER [PAUSE-MICROSECONDS [COPY-MEGABYTES]]]
#   (defaults: build, 1000, 64)
# --peers also measures featherpad opening and saving the same file and pcmanfm-qt opening the
# same folder, under an X server of the run's own (Xvfb), driven with xdotool. They are other
# programs, only measured beside ours: installed here when missing, never by scripts/setup.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
peers=
if [ "${1:-}" = --peers ]; then
  peers=1
  shift
fi
build=$(cd "${1:-$top/build}" && pwd)
pause=${2:-1000}
megabytes=${3:-64}
if [ "$(id -u)" -ne 0 ]; then
  echo "round_trips.sh: mounting the test file system in a namespace of its own needs root" >&2
  exit 1
fi
if [ ! -x "$build/bench/round_trips_bench" ]; then
  echo "round_trips.sh: no bench/round_trips_bench in $build (it needs libfuse3-dev)" >&2
  exit 1
fi
if [ -n "$peers" ]; then
  missing=()
  for pair in featherpad:featherpad pcmanfm-qt:pcmanfm-qt xdotool:xdotool Xvfb:xvfb \
    dbus-run-session:dbus-daemon; do
    command -v "${pair%%:*}" >/dev/null || missing+=("${pair#*:}")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "round_trips.sh: installing the peers measured beside ours: ${missing[*]}" >&2
    flock /tmp/apt.lock apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null ||
      { echo "round_trips.sh: cannot install ${missing[*]}; the peers are skipped" >&2; peers=; }
  fi
fi
exec unshare --mount --propagation private -- bash -c '
  set -euo pipefail
  mount -t tmpfs -o mode=0755,size=1m round-trips /media
  install -d -m 0755 /media/root/HELD
  if [ -n "$3" ]; then
    # A display of its own, which no other run uses at the same time.
    display=$((90 + $$ % 100))
    Xvfb :$display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    server=$!
    trap "kill $server 2>/dev/null" EXIT
    export DISPLAY=:$display VEKO74_PEERS=1
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    # pcmanfm-qt ends at once without a session bus.
    bus="dbus-run-session --"
  fi
  VEKO74_MEDIA_KIND=held ${bus:-} ${VEKO74_BENCH_WRAPPER:-} "$0/bench/round_trips_bench" "$1" "$2"
' "$build" "$pause" "$megabytes" "$peers"
