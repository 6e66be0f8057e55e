#!/usr/bin/env bash
# The requests and times of reading a file into an editor, saving it, opening a large folder,
# changing the filter and copying a large file, on the test file system with a pause before each
# answer (a slow link), beside the least the same bytes need. Needs root: the volume is mounted
# at /media/root/HELD in a mount namespace of the run's own, which nothing else on the machine
# sees and which goes with the run.
#   sudo bench/round_trips.sh [BUILD_FOLDER [PAUSE-MICROSECONDS [COPY-MEGABYTES]]]
#   (defaults: build, 1000, 64)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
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
exec unshare --mount --propagation private -- bash -c '
  set -euo pipefail
  mount -t tmpfs -o mode=0755,size=1m round-trips /media
  install -d -m 0755 /media/root/HELD
  VEKO74_MEDIA_KIND=held ${VEKO74_BENCH_WRAPPER:-} "$0/bench/round_trips_bench" "$1" "$2"
' "$build" "$pause" "$megabytes"
