#!/usr/bin/env bash
# Installs what is missing, builds veko74 with its tests and runs every test. Extra arguments go to
# CMake's configure step; VEKO74_BUILD_DIR picks the build folder (default: build).
#
# As root it runs three lanes on the same build: root's and then the ordinary user's
# (scripts/test-as-user.sh), each with the two scratch volumes of scripts/with-test-volumes.sh,
# where the tests of what the host's permissions refuse run that root skips (a line on those tests
# follows the two), then the media lane (scripts/test-media.sh: exFAT, NTFS, FAT, an sshfs share
# and a noexec disk, as root and as the user). VEKO74_TEST_LANES picks some of them ("root",
# "root user", "media", …; default "root user media"); they run in that order, each to its end
# whatever the one before gave. As an ordinary user it runs that user's lane, without the scratch
# volumes or the media (mounting them needs root).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEKO74_BUILD_DIR:-"$top/build"}
lanes=${VEKO74_TEST_LANES:-root user media}
wants() { [[ " $lanes " == *" $1 "* ]]; }
for lane in $lanes; do
  case "$lane" in
  root | user | media) ;;
  *) echo "test.sh: VEKO74_TEST_LANES names lanes out of 'root user media' (the default), not '$lane'" >&2; exit 2 ;;
  esac
done
if [ -z "${lanes// /}" ]; then
  echo "test.sh: VEKO74_TEST_LANES names no lane; give some of 'root user media'" >&2
  exit 2
fi
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$build" "$@"
export QT_QPA_PLATFORM=offscreen
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}

if [ "$(id -u)" -ne 0 ]; then
  cd "$build"
  exec ctest --output-on-failure -j "$jobs"
fi

records=$(mktemp -d /tmp/veko74-lanes.XXXXXX)
trap 'rm -rf "$records"' EXIT

root_status=0
if wants root; then
  echo "== tests as root =="
  "$top/scripts/with-test-volumes.sh" root bash -c 'cd "$0" && ctest --output-on-failure -j "$1"' \
    "$build" "$jobs" | tee "$records/root.log" || root_status=$?
fi

user_status=0
if wants user; then
  "$top/scripts/test-as-user.sh" "$build" | tee "$records/user.log" || user_status=$?
fi

# The tests root skipped (those of what the host's permissions refuse, which no mode refuses
# root), and which of them passed in the user's lane. The medium tests skip in both for want of a
# medium; the media lane runs them.
if wants root && wants user; then
  sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$records/root.log" |
    grep -v -e '^Media/' -e '^OnTheMedium\.' | sort -u >"$records/skipped" || true
  sed -n 's/^[[:space:]]*[0-9]*\/[0-9]*[[:space:]]*Test *#[0-9]*: \(.*[^ .]\) \.* *Passed .*/\1/p' "$records/user.log" |
    sort -u >"$records/passed"
  count=$(wc -l <"$records/skipped")
  ran=$(comm -12 "$records/skipped" "$records/passed" | wc -l)
  echo "== permission tests: $count skipped as root, $ran of them run and passed as the ordinary user =="
  comm -23 "$records/skipped" "$records/passed" | sed 's/^/   not passed as the ordinary user either: /'
fi

media_status=0
if wants media; then
  echo "== the media lane: exFAT, NTFS, FAT, an sshfs share, a noexec disk and a held volume, as root and as the user =="
  "$top/scripts/test-media.sh" "$build" || media_status=$?
fi

[ "$root_status" -eq 0 ] || { echo "test.sh: tests failed as root" >&2; exit "$root_status"; }
[ "$user_status" -eq 0 ] || { echo "test.sh: tests failed as the ordinary user" >&2; exit "$user_status"; }
[ "$media_status" -eq 0 ] || { echo "test.sh: tests failed in the media lane" >&2; exit "$media_status"; }
