#!/usr/bin/env bash
# Makes a minimal Debian 12 system (debootstrap's minbase: no git, compiler, cmake, sudo or
# Xvfb) in FOLDER, which must not exist yet. debootstrap fetches it from the Debian mirror the
# host's apt sources name (the only registry some machines may reach), or from
# VEKO74_DEBIAN_MIRROR; the system is kept as an archive in VEKO74_FRESH_CACHE (default
# /var/cache/veko74) and later runs unpack that archive, until it is a week old or the mirror
# changes. Needs root.
#   fresh-debian-root.sh FOLDER
set -euo pipefail
into=$1
cache=${VEKO74_FRESH_CACHE:-/var/cache/veko74}
suite=bookworm

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-debian-root.sh: debootstrap needs root" >&2
  exit 1
fi
if [ -e "$into" ]; then
  echo "fresh-debian-root.sh: $into is there already" >&2
  exit 1
fi

# The first Debian source of the host for the suite itself (not its updates or security), in
# either of apt's formats.
host_mirror() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v suite="$suite" '
      function flush() {
        if (!found && types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && uris != "") {
          split(uris, first, " "); print first[1]; found = 1
        }
        types = suites = uris = ""
      }
      /^[[:space:]]*$/ { flush(); next }
      /^[[:space:]]*#/ { next }
      /^Types:/ { sub(/^Types:[[:space:]]*/, ""); types = $0 }
      /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
      /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); uris = $0 }
      END { flush() }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    # deb [options] URI SUITE COMPONENT...
    sed -nE "s/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+$suite[[:space:]].*/\2/p" "$file"
  done
}
mirror=${VEKO74_DEBIAN_MIRROR:-$(host_mirror | head -n 1)}
if [ -z "$mirror" ]; then
  echo "fresh-debian-root.sh: no Debian mirror in /etc/apt/sources.list(.d); set VEKO74_DEBIAN_MIRROR" >&2
  exit 1
fi

archive="$cache/debian-$suite-minbase.tar.gz"
mkdir -p "$cache"
exec 9>"$cache/debian-$suite-minbase.lock"
flock 9
if [ ! -f "$archive" ] || [ "$(cat "$archive.mirror" 2>/dev/null)" != "$mirror" ] ||
  [ -n "$(find "$archive" -mtime +6)" ]; then
  command -v debootstrap >/dev/null ||
    { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap; } >/dev/null
  echo "fresh-debian-root.sh: making a minimal Debian 12 with debootstrap from $mirror"
  made=$(mktemp -d /var/tmp/veko74-debootstrap.XXXXXX)
  trap 'rm -rf --one-file-system "$made"' EXIT
  debootstrap --variant=minbase "$suite" "$made/system" "$mirror" >"$made/debootstrap.log" 2>&1 ||
    { tail -n 30 "$made/debootstrap.log" >&2; exit 1; }
  rm -rf "$made/system/var/cache/apt/archives/"*.deb
  tar -C "$made/system" --numeric-owner -czf "$archive.new" .
  mv "$archive.new" "$archive"
  echo "$mirror" >"$archive.mirror"
  rm -rf --one-file-system "$made"
  trap - EXIT
else
  echo "fresh-debian-root.sh: a minimal Debian 12 from $archive ($mirror)"
fi
mkdir -p "$into"
tar -C "$into" --numeric-owner -xzf "$archive"
