#!/usr/bin/env bash
# Runs every test once more as an ordinary user, the end-to-end journeys included, as users run
# the program: a user of its own (veko74-tester, made the first time), with its own HOME,
# TMPDIR and runtime folder, and the two test volumes owned by it. Needs root, to make the user
# and switch to it.
#   sudo ./scripts/test-as-user.sh [BUILD_FOLDER]   (default: build, as ./scripts/test.sh made it)
#   VEKO74_LANE_RECORD=FILE  CTest's record of every test's output is copied there at the end.
# The tests of the given build are run where the user can reach them; CTest's own records go to
# a folder of the user's, so the build stays as root left it. A build the user cannot reach
# (below a folder such as /root) is built again, as the user, from a copy of the sources.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
user=veko74-tester

if [ "$(id -u)" -ne 0 ]; then
  echo "test-as-user.sh: switching to the test user needs root (try: sudo $0)" >&2
  exit 1
fi
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "test-as-user.sh: no tests built in $build; run ./scripts/test.sh first" >&2
  exit 1
fi

id -u "$user" >/dev/null 2>&1 ||
  useradd --system --user-group --no-create-home --home-dir /nonexistent \
    --shell /usr/sbin/nologin "$user"
uid=$(id -u "$user")
gid=$(id -g "$user")

# Xvfb keeps its sockets there; made as root it is shared by every user, as on a desktop.
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix

lane=$(mktemp -d /tmp/v7uXXXXX)
trap 'rm -rf "$lane"' EXIT
chmod 0755 "$lane"
for folder in home tmp runtime records; do
  install -d -m 0700 -o "$uid" -g "$gid" "$lane/$folder"
done

user_environment=(
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  HOME="$lane/home" TMPDIR="$lane/tmp" XDG_RUNTIME_DIR="$lane/runtime"
  USER="$user" LOGNAME="$user" LANG="${LANG:-C.UTF-8}" QT_QPA_PLATFORM=offscreen
)
as_user() {
  (cd "$lane/records" && setpriv --reuid="$uid" --regid="$gid" --clear-groups -- \
    env -i "${user_environment[@]}" "$@")
}

if ! as_user test -r "$build/CTestTestfile.cmake" -a -x "$build/veko74" \
  -a -r "$top/tests/app/install_layout.sh"; then
  echo "test-as-user.sh: $user cannot reach $build; building a copy of the sources as $user"
  install -d -m 0700 -o "$uid" -g "$gid" "$lane/sources"
  "$top/scripts/copy-sources.sh" "$lane/sources"
  chown -R "$uid:$gid" "$lane/sources"
  as_user "$lane/sources/scripts/build.sh" "$lane/sources/build"
  build="$lane/sources/build"
fi

# CTest writes its records (Testing/) beside the test file it is given: a test file of the
# user's that only points at the build keeps them out of the build.
echo "subdirs(\"$build\")" >"$lane/records/CTestTestfile.cmake"
chown "$uid:$gid" "$lane/records/CTestTestfile.cmake"

echo "== tests as $user (uid $uid), HOME=$lane/home =="
status=0
"$top/scripts/with-test-volumes.sh" "$user" bash -c '
  cd "$0" && exec setpriv --reuid="$1" --regid="$2" --clear-groups -- env -i "${@:3}" \
    VEKO74_SMALL_VOLUME="$VEKO74_SMALL_VOLUME" VEKO74_OTHER_VOLUME="$VEKO74_OTHER_VOLUME" \
    ctest --test-dir . --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"' \
  "$lane/records" "$uid" "$gid" "${user_environment[@]}" || status=$?
# Every test's output, the skipped ones' reasons among them, for whoever asked for it.
if [ -n "${VEKO74_LANE_RECORD:-}" ] && [ -f "$lane/records/Testing/Temporary/LastTest.log" ]; then
  cp "$lane/records/Testing/Temporary/LastTest.log" "$VEKO74_LANE_RECORD"
fi
exit "$status"
