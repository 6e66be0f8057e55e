#!/usr/bin/env bash
# Shows that the README's two commands work on a fresh Debian 12, as a newcomer runs them: in a
# minimal Debian 12 system (scripts/fresh-debian-root.sh: no git, compiler, cmake, sudo or Xvfb)
# it puts a copy of the sources without build folders or history into /root/veko74 and runs, as
# root, ./scripts/run.sh (which must install, build and start the program on a virtual display;
# once the program has stood for a few seconds it is ended) and then ./scripts/test.sh with every
# lane: root's, the ordinary user's and the media (the system gets the host's /dev for the loop
# devices and FUSE). Fails when either command fails. Needs root and the Debian mirror.
#   check-fresh-debian.sh
# Everything is mounted in a mount namespace of its own, and unmounted before the system is
# removed. The system keeps a /tmp of its own: a virtual display that xvfb-run starts there finds
# no lock files of the host's displays, whose sockets it meets in the one network, so a run
# beside other X servers on display :99 and up may fail to start its own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "check-fresh-debian.sh: making the system and mounting in it need root" >&2
  exit 1
fi
if [ -z "${VEKO74_FRESH_NAMESPACE:-}" ]; then
  exec env VEKO74_FRESH_NAMESPACE=1 unshare --mount --propagation private -- "$0" "$@"
fi

work=$(mktemp -d /var/tmp/veko74-fresh.XXXXXX)
system="$work/system"
started=$SECONDS
say() { echo "check-fresh-debian: $* ($((SECONDS - started)) s)"; }

# The processes still running in the system, by the root they see.
in_system() {
  local process
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/root" 2>/dev/null)" = "$system" ] && echo "${process#/proc/}"
  done
  return 0
}
# The mount points at or below the system, deepest first. Fails when the mount table cannot be
# read, so that nothing is removed then.
mounts_in_system() {
  local source point rest
  while read -r source point rest; do
    case "$point/" in "$system"/*) echo "$point" ;; esac
  done </proc/self/mounts | sort -r
}
finish() {
  local pids point left
  pids=$(in_system)
  [ -z "$pids" ] || kill -TERM $pids 2>/dev/null || true
  sleep 1
  pids=$(in_system)
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
  for point in $(mounts_in_system); do
    umount "$point" 2>/dev/null || umount --lazy "$point" 2>/dev/null || true
  done
  # The system's files go only once nothing of the host is mounted in it any more; even then
  # never across into another file system.
  if left=$(mounts_in_system) && [ -z "$left" ]; then
    rm -rf --one-file-system "$work"
  else
    echo "check-fresh-debian: still mounted in $system, so it is left in place: ${left:-?}" >&2
  fi
}
trap finish EXIT

"$top/scripts/fresh-debian-root.sh" "$system"
# A mount of its own, as a system's root is: the media lane's own namespace makes it private.
mount --bind "$system" "$system"
mount -t proc proc "$system/proc"
mount --bind /sys "$system/sys"
mount --bind /dev "$system/dev"
mount --bind /dev/pts "$system/dev/pts"
cp /etc/resolv.conf "$system/etc/resolv.conf"
mkdir "$system/root/veko74"
"$top/scripts/copy-sources.sh" "$system/root/veko74"
say "the sources are in /root/veko74 of a fresh Debian 12"

# As a newcomer's shell: root's home, no display, the sources' top as the working folder.
inside() {
  chroot "$system" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM=dumb bash -c 'cd /root/veko74 && "$@"' inside "$@"
}

echo "== ./scripts/run.sh =="
inside ./scripts/run.sh >"$work/run.log" 2>&1 </dev/null &
runner=$!
program=
until [ -n "$program" ] || ! kill -0 "$runner" 2>/dev/null || [ $((SECONDS - started)) -gt 1500 ]; do
  sleep 1
  for process in $(in_system); do
    [ "$(readlink "/proc/$process/exe" 2>/dev/null)" = "$system/root/veko74/build/veko74" ] &&
      program=$process
  done
done
if [ -z "$program" ]; then
  cat "$work/run.log"
  say "run.sh did not start the program" >&2
  exit 1
fi
# Standing, not failed at its start: still there after a few seconds.
sleep 5
if ! kill -0 "$program" 2>/dev/null; then
  cat "$work/run.log"
  say "the program that run.sh started ended by itself" >&2
  exit 1
fi
kill -TERM "$program"
status=0
wait "$runner" || status=$?
cat "$work/run.log"
# Ended by the signal, as from a desktop's logout.
if [ "$status" -ne 0 ] && [ "$status" -ne 143 ]; then
  say "run.sh ended with $status once the program was asked to end" >&2
  exit 1
fi
say "run.sh installed, built and started the program"

echo "== ./scripts/test.sh =="
status=0
inside ./scripts/test.sh </dev/null || status=$?
if [ "$status" -ne 0 ]; then
  say "test.sh failed with $status" >&2
  exit 1
fi
say "both commands passed"
