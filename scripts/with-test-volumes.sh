#!/usr/bin/env bash
# Runs a command with the two volumes the volume tests share, and unmounts them however the
# command ends. Needs root.
#   VEKO74_SMALL_VOLUME  a 16 MiB tmpfs of 4096 inodes owned by OWNER, for tests that fill a volume
#   VEKO74_OTHER_VOLUME  a 64 MiB tmpfs owned by OWNER, a file system other than HOME's and TMPDIR's
# They are mounted in a private folder under /tmp, not under /mnt or /media, where the program
# would take them for drives of its own and change the drive letters other tests see.
#   with-test-volumes.sh OWNER COMMAND [ARGUMENT...]
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 OWNER COMMAND [ARGUMENT...]" >&2
  exit 2
fi
owner=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  echo "with-test-volumes.sh: mounting the test volumes needs root" >&2
  exit 1
fi
uid=$(id -u "$owner")
gid=$(id -g "$owner")

# An 8.3 name, so that the program shows the folder as it is and paths through it stay short.
place=$(mktemp -d /tmp/v7vXXXXX)
mounted=()
unmount() {
  local point
  for point in "${mounted[@]}"; do
    # A process that still has a file open there keeps it busy; detach it then, so that
    # nothing stays mounted after the run.
    umount "$point" 2>/dev/null || umount --lazy "$point" || true
  done
  rm -rf "$place"
}
trap unmount EXIT
chmod 0755 "$place"

mount_volume() { # NAME SIZE [OPTION...]
  mkdir "$place/$1"
  mount -t tmpfs -o "size=$2,mode=0700,uid=$uid,gid=$gid,nosuid,nodev${3:+,$3}" "veko74-$1" "$place/$1"
  mounted+=("$place/$1")
}
# Few enough inodes that a test can take every one of them.
mount_volume small 16m nr_inodes=4096
mount_volume other 64m

export VEKO74_SMALL_VOLUME="$place/small" VEKO74_OTHER_VOLUME="$place/other"
# In the background, so that a signal is handled at once: passed on to the command, then the
# volumes go once it has ended.
"$@" <&0 &
command=$!
trap 'kill -INT "$command" 2>/dev/null; wait "$command"; exit 130' INT
trap 'kill -TERM "$command" 2>/dev/null; wait "$command"; exit 143' TERM
wait "$command"
