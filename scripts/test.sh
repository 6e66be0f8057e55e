#!/usr/bin/env bash
# Installs what is missing, builds veko74 with its tests and runs every test. Extra arguments go to
# CMake's configure step; VEKO74_BUILD_DIR picks the build folder (default: build).
#
# As root it runs two lanes on the same build, each with the two scratch volumes of
# scripts/with-test-volumes.sh: root's, then the ordinary user's (scripts/test-as-user.sh), where
# the tests of what the host's permissions refuse run that root skips; it ends with a line on
# those tests. VEKO74_TEST_LANES=root runs root's lane alone. As an ordinary user it runs that
# user's lane, without the scratch volumes (mounting them needs root).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEKO74_BUILD_DIR:-"$top/build"}
lanes=${VEKO74_TEST_LANES:-root user}
case "$lanes" in
"root user" | root) ;;
*) echo "test.sh: VEKO74_TEST_LANES is 'root user' (the default) or 'root', not '$lanes'" >&2; exit 2 ;;
esac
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

echo "== tests as root =="
root_status=0
"$top/scripts/with-test-volumes.sh" root bash -c 'cd "$0" && ctest --output-on-failure -j "$1"' \
  "$build" "$jobs" | tee "$records/root.log" || root_status=$?
[ "$lanes" = root ] && exit "$root_status"

user_status=0
"$top/scripts/test-as-user.sh" "$build" | tee "$records/user.log" || user_status=$?

# The tests root skipped (those of what the host's permissions refuse, which no mode refuses
# root), and which of them passed in the user's lane.
sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$records/root.log" | sort -u >"$records/skipped"
sed -n 's/^[[:space:]]*[0-9]*\/[0-9]*[[:space:]]*Test *#[0-9]*: \(.*[^ .]\) \.* *Passed .*/\1/p' "$records/user.log" |
  sort -u >"$records/passed"
count=$(wc -l <"$records/skipped")
ran=$(comm -12 "$records/skipped" "$records/passed" | wc -l)
echo "== permission tests: $count skipped as root, $ran of them run and passed as the ordinary user =="
comm -23 "$records/skipped" "$records/passed" | sed 's/^/   not passed as the ordinary user either: /'

[ "$root_status" -eq 0 ] || { echo "test.sh: tests failed as root" >&2; exit "$root_status"; }
[ "$user_status" -eq 0 ] || { echo "test.sh: tests failed as the ordinary user" >&2; exit "$user_status"; }
