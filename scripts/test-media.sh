#!/usr/bin/env bash
# The media lane: the file services' tests and the program's journeys on each test medium that
# scripts/with-test-media.sh mounts (exFAT, NTFS, FAT, an sshfs share, the same across a slow
# link, a disk without execution; and the held volume, which its own tests mount), first as root, then as the ordinary user veko74-tester with the media mounted as
# that user's. A medium that cannot be mounted here skips, saying why. Needs root.
#   sudo ./scripts/test-media.sh [BUILD_FOLDER]   (default: build, as ./scripts/test.sh made it)
# A build the user cannot reach (below a folder such as /root) is built again, as the user,
# from a copy of the sources, as scripts/test-as-user.sh does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
user=veko74-tester

if [ "$(id -u)" -ne 0 ]; then
  echo "test-media.sh: mounting the media and switching to the test user need root (try: sudo $0)" >&2
  exit 1
fi
for program in tests/test_platform tests/test_end_to_end tests/veko74_latency_relay veko74; do
  if [ ! -x "$build/$program" ]; then
    echo "test-media.sh: no $program in $build; run ./scripts/test.sh first" >&2
    exit 1
  fi
done

id -u "$user" >/dev/null 2>&1 ||
  useradd --system --user-group --no-create-home --home-dir /nonexistent \
    --shell /usr/sbin/nologin "$user"
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix

lane=$(mktemp -d /tmp/v7lXXXXX)
trap 'rm -rf "$lane"' EXIT
chmod 0755 "$lane"

# One run on one medium, as OWNER, with a home, a temporary folder and a runtime folder of its
# own; both test programs run, whatever the first gives. The suites that take the medium from
# the lane: those that begin with "Media/", and OnTheMedium.
cat >"$lane/run-medium.sh" <<'SCRIPT'
#!/usr/bin/env bash
set -uo pipefail
owner=$1 tests=$2
own=$(mktemp -d /tmp/v7rXXXXX)
chmod 0755 "$own"
for folder in home tmp runtime; do
  install -d -m 0700 -o "$(id -u "$owner")" -g "$(id -g "$owner")" "$own/$folder"
done
as_owner() {
  (cd "$own/home" && setpriv --reuid="$(id -u "$owner")" --regid="$(id -g "$owner")" \
    --clear-groups -- env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME="$own/home" TMPDIR="$own/tmp" XDG_RUNTIME_DIR="$own/runtime" USER="$owner" \
    LOGNAME="$owner" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    VEKO74_MEDIA_KIND="$VEKO74_MEDIA_KIND" VEKO74_MEDIA_ROOT="$VEKO74_MEDIA_ROOT" \
    VEKO74_MEDIA_SKIP="$VEKO74_MEDIA_SKIP" VEKO74_MEDIA_SERVER="${VEKO74_MEDIA_SERVER:-}" "$@")
}
# A FUSE driver that stops answering would hold the lane up for good: each program has a limit,
# and running out of it fails the medium.
status=0
as_owner timeout -k 10 900 "$tests/tests/test_platform" --gtest_filter='Media/*:OnTheMedium.*' ||
  status=1
as_owner timeout -k 10 900 "$tests/tests/test_end_to_end" --gtest_filter='Media/*' || status=1
rm -rf "$own"
exit "$status"
SCRIPT
chmod 0755 "$lane/run-medium.sh"

reaches() { # OWNER: whether the owner can run the build's tests where they are
  setpriv --reuid="$(id -u "$1")" --regid="$(id -g "$1")" --clear-groups -- \
    test -x "$build/tests/test_end_to_end" -a -x "$build/veko74"
}

status=0
for owner in root "$user"; do
  tests=$build
  if ! reaches "$owner"; then
    echo "test-media.sh: $owner cannot reach $build; building a copy of the sources as $owner"
    sources="$lane/sources-$owner"
    install -d -m 0700 -o "$(id -u "$owner")" -g "$(id -g "$owner")" "$sources"
    "$top/scripts/copy-sources.sh" "$sources"
    chown -R "$(id -u "$owner"):$(id -g "$owner")" "$sources"
    # Its output only when it fails: the lane's own output is the media tests'.
    setpriv --reuid="$(id -u "$owner")" --regid="$(id -g "$owner")" --clear-groups -- \
      env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$sources" "$sources/scripts/build.sh" \
      "$sources/build" >"$lane/build-$owner.log" 2>&1 ||
      { cat "$lane/build-$owner.log"; echo "test-media.sh: the build as $owner failed" >&2; exit 1; }
    tests="$sources/build"
  fi
  echo "== media tests as $owner =="
  VEKO74_LATENCY_RELAY=${VEKO74_LATENCY_RELAY:-$build/tests/veko74_latency_relay} \
    "$top/scripts/with-test-media.sh" "$owner" "$lane/run-medium.sh" "$owner" "$tests" || status=1
done
exit "$status"
