#!/usr/bin/env bash
# Runs a command once for each test medium, mounted the way a desktop mounts what users plug in,
# and unmounts them however the command ends. Needs root.
#   exfat   an exFAT stick (exfat-fuse)          at /media/OWNER/STICK
#   ntfs    a Windows disk (ntfs-3g)             at /run/media/OWNER/WINDISK
#   fat     a FAT32 card (fusefat, read-write)   at /media/OWNER/CARD
#   sshfs   a network share (sshfs over 127.0.0.1, from an sshd of the lane's own) at /mnt/SHARE
#   slowsshfs  the same across a slow link: a second share whose sshd sits behind the project's
#           relay (tests/support/latency_relay, VEKO74_LATENCY_RELAY names the program), which
#           hands every byte on VEKO74_MEDIA_LATENCY_MS (20) later each way   at /mnt/SLOWSHARE;
#           only when named in VEKO74_MEDIA_KINDS
#   noexec  an ext4 disk mounted without execution                                at /media/OWNER/NOEXEC
#   held    the project's test file system, whose answers a test holds and releases, at
#           /media/OWNER/HELD: its tests mount it themselves (tests/support/HeldVolume), in a
#           mount namespace of this run's own, so that a volume held there holds nobody else;
#           every other test skips on it
# Each is a small image on a loop device (the share serves one), shown as OWNER's, as a desktop's
# mounter gives the user who plugged it in (uid=, gid= and allow_other for FUSE). Everything is
# mounted in a private mount namespace of the lane's, so other programs on the machine (other
# test runs among them) never see these drives. The packages it needs are installed when
# missing. The command runs once per medium, the runs side by side, each with
#   VEKO74_MEDIA_KIND  the medium's kind (above)
#   VEKO74_MEDIA_ROOT  where it is mounted; empty when it could not be mounted, and then
#   VEKO74_MEDIA_SKIP  why, so that the tests skip saying so
#   VEKO74_MEDIA_SERVER the process number of the share's sshd (sshfs only), whose sessions a
#                      test may stop and continue to play a server that stops answering
# and its output is shown once it has ended. Fails when any run fails.
#   with-test-media.sh OWNER COMMAND [ARGUMENT...]
#   VEKO74_MEDIA_KINDS="exfat noexec" limits the media to those kinds.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 OWNER COMMAND [ARGUMENT...]" >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "with-test-media.sh: mounting the test media needs root" >&2
  exit 1
fi
kinds=${VEKO74_MEDIA_KINDS:-exfat ntfs fat sshfs noexec held}

# Packages first, in the host's own namespace: apt-get update once, and only when one is
# missing. A package that cannot be had leaves its medium skipped, saying why.
if [ -z "${VEKO74_MEDIA_NAMESPACE:-}" ]; then
  needed=(exfat-fuse exfatprogs ntfs-3g fusefat dosfstools sshfs openssh-server openssh-client
    e2fsprogs util-linux fuse3 libfuse3-dev)
  missing=()
  for package in "${needed[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "with-test-media.sh: installing ${missing[*]}"
    # The lane needs sshd's program only: the package's own service, which would listen on every
    # address, is not started (Debian's policy-rc.d, in place for the install alone).
    policy=
    if [ ! -e /usr/sbin/policy-rc.d ]; then
      policy=/usr/sbin/policy-rc.d
      trap 'rm -f "$policy"' EXIT
      printf '#!/bin/sh\nexit 101\n' >"$policy"
      chmod 0755 "$policy"
    fi
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
      --no-install-recommends "${missing[@]}" >/dev/null; } ||
      echo "with-test-media.sh: could not install every package; media without their tools skip"
    [ -z "$policy" ] || { rm -f "$policy"; trap - EXIT; }
  fi
  exec env VEKO74_MEDIA_NAMESPACE=1 unshare --mount --propagation private -- "$0" "$@"
fi

owner=$1
shift
user=$(id -un "$owner")
uid=$(id -u "$owner")
gid=$(id -g "$owner")

lane=$(mktemp -d /tmp/v7mXXXXX)
chmod 0755 "$lane"
sshd_pid=
slow_pids=()
loops=()
finish() {
  local point loop
  # Innermost first: every mount of the lane's lies below these three.
  for point in $(grep -oE ' (/media|/run/media|/mnt/SHARE|/mnt/SLOWSHARE|'"$lane"')[^ ]*' \
    /proc/self/mounts | sort -r); do
    umount "$point" 2>/dev/null || umount --lazy "$point" 2>/dev/null || true
  done
  [ -z "$sshd_pid" ] || kill "$sshd_pid" 2>/dev/null || true
  [ ${#slow_pids[@]} -eq 0 ] || kill "${slow_pids[@]}" 2>/dev/null || true
  for loop in "${loops[@]}"; do
    losetup -d "$loop" 2>/dev/null || true
  done
  rm -rf "$lane"
}
trap finish EXIT

# The desktop's mount places, empty and private to the lane: a tmpfs over each, so nothing of
# the lane lands in the host's folders. A place the host lacks is made there and left: removing
# it would detach whatever another lane beside this one has mounted on it in its own namespace.
place_folder() { # FOLDER
  mkdir -p "$1"
}
place_folder /media
place_folder /run/media
mount -t tmpfs -o mode=0755,size=1m lane-media /media
mount -t tmpfs -o mode=0755,size=1m lane-run-media /run/media
install -d -m 0755 "/media/$user" "/run/media/$user"
place_folder /mnt/SHARE
place_folder /mnt/SLOWSHARE

declare -A root skip

image() { # NAME SIZE: a sparse image on a loop device of its own, left in $loop
  truncate -s "$2" "$lane/$1.img"
  loop=$(losetup --find --show "$lane/$1.img")
  loops+=("$loop")
}

# Each mount_KIND sets mounted_at, or fails with its reason as the last line on standard error.
mounted_at=
need() { # TOOL...: fails with the reason when one is missing
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; return 1; }
  done
}

mount_exfat() {
  need mkfs.exfat mount.exfat-fuse || return 1
  image exfat 16M
  mkfs.exfat -L STICK "$loop" >/dev/null || return 1
  mkdir "/media/$user/STICK"
  mount.exfat-fuse -o "uid=$uid,gid=$gid,allow_other,nosuid,nodev" "$loop" "/media/$user/STICK" \
    >/dev/null || return 1
  mounted_at="/media/$user/STICK"
}

mount_ntfs() {
  need mkntfs ntfs-3g || return 1
  image ntfs 16M
  mkntfs -F -f -q -L WINDISK "$loop" >/dev/null 2>&1 || return 1
  mkdir "/run/media/$user/WINDISK"
  ntfs-3g -o "uid=$uid,gid=$gid,allow_other,nosuid,nodev" "$loop" "/run/media/$user/WINDISK" \
    >/dev/null || return 1
  mounted_at="/run/media/$user/WINDISK"
}

# fusefat mounts read-only unless told rw+; it keeps no modes and shows every file rwx------.
mount_fat() {
  need mkfs.vfat fusefat || return 1
  image fat 34M
  mkfs.vfat -F 32 -n CARD "$loop" >/dev/null || return 1
  mkdir "/media/$user/CARD"
  fusefat -o "rw+,uid=$uid,gid=$gid,allow_other,nosuid,nodev" "$loop" "/media/$user/CARD" \
    >/dev/null 2>&1 || { echo "fusefat could not mount the card read-write" >&2; return 1; }
  # A driver that cannot write as a program writes would make every test fail for its reason,
  # not the program's: a file written over must take the new length.
  local probe="/media/$user/CARD/PROBE.TXT"
  { printf 'former content' >"$probe" && printf x >"$probe"; } 2>/dev/null ||
    { echo "fusefat mounted the card, but it takes no new file" >&2; return 1; }
  if [ "$(stat -c %s "$probe")" != 1 ]; then
    echo "fusefat mounts the card read-write, but a file written over keeps its former length" \
      "(a fault of the driver: 'printf x >FILE' leaves FILE's old bytes after the x)" >&2
    return 1
  fi
  rm "$probe"
  mounted_at="/media/$user/CARD"
}

mount_noexec() {
  need mkfs.ext4 || return 1
  image noexec 16M
  mkfs.ext4 -q -N 256 -L NOEXEC -E "root_owner=$uid:$gid" "$loop" || return 1
  mkdir "/media/$user/NOEXEC"
  mount -o noexec,nosuid,nodev "$loop" "/media/$user/NOEXEC" || return 1
  mounted_at="/media/$user/NOEXEC"
}

# Only the mount point, the owner's so that fusermount3 lets the owner mount there.
mount_held() {
  need fusermount3 || return 1
  mkdir "/media/$user/HELD"
  chown "$uid:$gid" "/media/$user/HELD"
  mounted_at="/media/$user/HELD"
}

# A share: a small ext4 disk (room for FILES entries), served by an sshd of the lane's own on 127.0.0.1 (its own host
# key, port and authorised key; stopped with the lane). Leaves the sshd in started_pid and its
# port in started_port.
serve_share() { # NAME LABEL FILES SIZE
  local name=$1 label=$2 port config keys="$lane/ssh-$1"
  image "$name" "$4"
  mkfs.ext4 -q -N "$3" -L "$label" -E "root_owner=$uid:$gid" "$loop" || return 1
  mkdir "$lane/served-$name"
  mount -o nosuid,nodev "$loop" "$lane/served-$name" || return 1
  mkdir -m 0700 "$keys"
  ssh-keygen -q -t ed25519 -N '' -C lane-host -f "$keys/host_key"
  ssh-keygen -q -t ed25519 -N '' -C lane-client -f "$keys/client_key"
  cp "$keys/client_key.pub" "$keys/authorized_keys"
  # sshd wants its privilege separation folder; a package-installed host has it.
  place_folder /run/sshd
  started_pid=
  for port in $(shuf -i 20000-60000 -n 10); do
    config="$keys/sshd_config"
    cat >"$config" <<EOF
Port $port
ListenAddress 127.0.0.1
HostKey $keys/host_key
AuthorizedKeysFile $keys/authorized_keys
AuthenticationMethods publickey
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
AllowUsers root
UsePAM no
StrictModes no
PidFile none
Subsystem sftp internal-sftp
EOF
    /usr/sbin/sshd -D -f "$config" -E "$keys/sshd.log" &
    started_pid=$!
    local tries
    for tries in $(seq 50); do
      grep -q "Server listening" "$keys/sshd.log" 2>/dev/null && break
      kill -0 "$started_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$started_pid" 2>/dev/null && break
    started_pid=
  done
  [ -n "$started_pid" ] ||
    { echo "the lane's sshd did not start: $(tail -n 1 "$keys/sshd.log")" >&2; return 1; }
  started_port=$port
}

# sshfs of a served share through PORT (the sshd's own, or a relay's in front of it), mounted
# as a desktop's user mounts it, shown as the owner's.
mount_share() { # NAME PORT MOUNT_POINT
  local keys="$lane/ssh-$1"
  # The host key is the sshd's, whichever port reaches it.
  echo "[127.0.0.1]:$2 $(cat "$keys/host_key.pub")" >"$keys/known_hosts"
  mkdir -p "$3"
  sshfs -o "port=$2,IdentityFile=$keys/client_key,UserKnownHostsFile=$keys/known_hosts" \
    -o "StrictHostKeyChecking=yes,BatchMode=yes,allow_other,uid=$uid,gid=$gid,nosuid,nodev" \
    "root@127.0.0.1:$lane/served-$1" "$3" || return 1
}

mount_sshfs() {
  need sshd ssh-keygen sshfs || return 1
  serve_share share SHARE 256 16M || return 1
  sshd_pid=$started_pid
  mount_share share "$started_port" /mnt/SHARE || return 1
  mounted_at=/mnt/SHARE
}

# The slow share: the relay listens on a port of its own and hands each byte on to the sshd
# after the delay, both ways.
mount_slowsshfs() {
  need sshd ssh-keygen sshfs || return 1
  local relay=${VEKO74_LATENCY_RELAY:-} delay=${VEKO74_MEDIA_LATENCY_MS:-20} port tries relay_pid=
  [ -n "$relay" ] && [ -x "$relay" ] ||
    { echo "no latency relay (VEKO74_LATENCY_RELAY names the built veko74_latency_relay)" >&2; return 1; }
  serve_share slowshare SLOWSHARE 256 16M || return 1
  slow_pids+=("$started_pid")
  for port in $(shuf -i 20000-60000 -n 10); do
    "$relay" "$port" "$started_port" "$delay" >"$lane/relay.log" 2>&1 &
    relay_pid=$!
    for tries in $(seq 50); do
      grep -q listening "$lane/relay.log" 2>/dev/null && break
      kill -0 "$relay_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$relay_pid" 2>/dev/null && break
    relay_pid=
  done
  [ -n "$relay_pid" ] || { echo "the relay did not start: $(tail -n 1 "$lane/relay.log")" >&2; return 1; }
  slow_pids+=("$relay_pid")
  mount_share slowshare "$port" /mnt/SLOWSHARE || return 1
  mounted_at=/mnt/SLOWSHARE
}

for kind in $kinds; do
  mounted_at=
  if "mount_$kind" 2>"$lane/$kind.why" && [ -n "$mounted_at" ]; then
    root[$kind]=$mounted_at
    echo "with-test-media.sh: $kind at $mounted_at for $user"
  else
    skip[$kind]=$(tail -n 1 "$lane/$kind.why")
    skip[$kind]=${skip[$kind]:-could not be mounted here}
    echo "with-test-media.sh: $kind skipped: ${skip[$kind]}"
  fi
done

# The held medium's own namespace. A desktop's /dev/fuse lets every user mount (mode 0666, set by
# udev); where the host's lets only root, a node that does is put over it in this namespace
# alone, so that the owner's tests mount as a user's programs do.
cat >"$lane/held-namespace.sh" <<'SCRIPT'
#!/usr/bin/env bash
set -euo pipefail
lane=$1
shift
if [ -c /dev/fuse ] && [ "$(stat -c %a /dev/fuse)" != 666 ]; then
  mkdir "$lane/held-dev"
  mount -t tmpfs -o mode=0755,size=64k held-dev "$lane/held-dev"
  mknod -m 0666 "$lane/held-dev/fuse" c "$((0x$(stat -c %t /dev/fuse)))" "$((0x$(stat -c %T /dev/fuse)))"
  mount --bind "$lane/held-dev/fuse" /dev/fuse
fi
exec "$@"
SCRIPT
chmod 0755 "$lane/held-namespace.sh"

# Side by side: each medium is a drive of its own.
declare -A run_pid
for kind in $kinds; do
  medium_root=${root[$kind]:-} medium_skip=${skip[$kind]:-} separate=()
  if [ "$kind" = held ]; then
    medium_root=
    medium_skip=${medium_skip:-"the held volume is mounted by the tests that hold it"}
    separate=(unshare --mount --propagation private -- "$lane/held-namespace.sh" "$lane")
  fi
  server=
  [ "$kind" != sshfs ] || server=$sshd_pid
  VEKO74_MEDIA_KIND=$kind VEKO74_MEDIA_ROOT=$medium_root VEKO74_MEDIA_SKIP=$medium_skip \
    VEKO74_MEDIA_SERVER=$server "${separate[@]}" "$@" >"$lane/$kind.log" 2>&1 </dev/null &
  run_pid[$kind]=$!
done
trap 'kill -INT "${run_pid[@]}" 2>/dev/null; wait; exit 130' INT
trap 'kill -TERM "${run_pid[@]}" 2>/dev/null; wait; exit 143' TERM
failed=()
for kind in $kinds; do
  status=0
  wait "${run_pid[$kind]}" || status=$?
  echo "== $kind medium, as $user: exit $status =="
  cat "$lane/$kind.log"
  [ "$status" -eq 0 ] || failed+=("$kind")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "with-test-media.sh: failed on ${failed[*]} as $user" >&2
  exit 1
fi
