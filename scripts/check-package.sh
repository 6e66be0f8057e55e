#!/usr/bin/env bash
# Shows that the Debian package passes the distribution's checks, is built as Debian builds and
# installs and starts on a fresh Debian 12: lintian reports no error and no warning (its info
# tags are listed, and pass); the program in it is hardened (full RELRO with immediate binding,
# a position-independent executable, the stack protector and _FORTIFY_SOURCE's checked calls)
# and stripped of its .comment section; the menu entry and the AppStream metadata in it
# validate; a second build of the same sources, from a copy of them in another folder, gives the
# same bytes; then it takes a minimal Debian 12 system (scripts/fresh-debian-root.sh, or the one
# given, unchanged), installs the package into a copy of it with apt, asks the installed program
# for its version, starts it on a virtual display, waits for its window and closes it with its
# close button. Needs root and a Debian mirror.
#   check-package.sh PACKAGE.deb [FRESH_DEBIAN_12_FOLDER]
# PACKAGE.deb is one that scripts/package.sh of these sources built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
package=$(realpath "$1")
fresh=${2:-}
work=$(mktemp -d /tmp/veko74-package-check.XXXXXX)
system="$work/system"
cleanup() {
    local mount left=
    for mount in "$system/dev/pts" "$system/dev" "$system/proc"; do
        if mountpoint -q "$mount"; then
            umount -l "$mount" || left="$left $mount"
        fi
    done
    # The host's /dev is bound into the system: its files go only once it is unbound, and never
    # across into another file system.
    if [ -z "$left" ]; then
        rm -rf --one-file-system "$work"
    else
        echo "check-package: still mounted:$left; $work is left in place" >&2
    fi
}
trap cleanup EXIT

for tool in lintian:lintian appstreamcli:appstream desktop-file-validate:desktop-file-utils; do
    command -v "${tool%%:*}" >/dev/null ||
        { apt-get update -q && apt-get install -y -q "${tool#*:}"; } >/dev/null
done
echo "check-package: lintian"
# Info and pedantic remarks are shown but pass; an error or a warning fails.
status=0
report=$(lintian --display-info --fail-on error,warning "$package" 2>&1) || status=$?
report=$(echo "$report" | grep -v '^running with root privileges' || true)
[ -z "$report" ] || echo "$report"
[ "$status" -eq 0 ] || { echo "check-package: lintian reports errors or warnings" >&2; exit 1; }
infos=$(echo "$report" | grep -c '^I: ' || true)
echo "check-package: lintian: no error, no warning, $infos info tags (listed above, if any)"
mkdir "$work/contents"
dpkg-deb -x "$package" "$work/contents"

echo "check-package: the program is built with Debian's hardening and stripped of .comment"
program="$work/contents/usr/bin/veko74"
# Each table read whole, then searched: grep -q leaving early would break readelf's pipe.
header=$(readelf -h "$program") segments=$(readelf -lW "$program")
dynamic=$(readelf -dW "$program") symbols=$(readelf -sW --dyn-syms "$program")
sections=$(readelf -SW "$program")
hardening=$(
  grep -q 'Type:[[:space:]]*DYN' <<<"$header" || echo "not a position-independent executable"
  grep -q GNU_RELRO <<<"$segments" || echo "no RELRO segment"
  grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || echo "no immediate binding (BIND_NOW)"
  grep -q '__stack_chk_fail' <<<"$symbols" || echo "no stack protector"
  grep -qE '__[a-z_]+_chk(@|$)' <<<"$symbols" || echo "no checked calls of _FORTIFY_SOURCE"
  grep -qF ' .comment ' <<<"$sections" && echo "a .comment section"
  true
)
[ -z "$hardening" ] || { echo "check-package: usr/bin/veko74: $hardening" | paste -sd';' >&2; exit 1; }
echo "check-package: full RELRO, BIND_NOW, PIE, stack protector, fortified calls, no .comment"

echo "check-package: building the package again from a copy of the sources elsewhere"
# The same time stamp as the package's: the one its files carry.
listing=$(dpkg-deb --fsys-tarfile "$package" | TZ=UTC tar -tv --full-time)
stamp=$(awk 'NR == 1 { print $4 " " $5 }' <<<"$listing")
epoch=$(TZ=UTC date -d "$stamp" +%s)
mkdir "$work/again"
"$top/scripts/copy-sources.sh" "$work/again"
again=$(SOURCE_DATE_EPOCH=$epoch VEKO74_PACKAGE_BUILD_DIR="$work/again/build-package" \
  "$work/again/scripts/package.sh" 2>"$work/again.log" | tail -n 1) ||
  { cat "$work/again.log" >&2; echo "check-package: the second build failed" >&2; exit 1; }
if ! cmp -s "$package" "$again"; then
  echo "check-package: a second build of the same sources differs from $(basename "$package"):" >&2
  diff <(dpkg-deb -c "$package") <(dpkg-deb -c "$again") >&2 || true
  exit 1
fi
echo "check-package: the second build is byte for byte the same ($(sha256sum <"$package" | cut -c1-16)…)"
rm -rf "$work/again"
for entry in "$work"/contents/usr/share/applications/*.desktop; do
    report=$(desktop-file-validate "$entry" 2>&1) && [ -z "$report" ] ||
        { echo "check-package: $(basename "$entry"): $report" >&2; exit 1; }
done
appstreamcli validate --no-net --pedantic "$work"/contents/usr/share/metainfo/*.metainfo.xml ||
    { echo "check-package: the AppStream metadata does not validate" >&2; exit 1; }

if [ -z "$fresh" ]; then
    "$top/scripts/fresh-debian-root.sh" "$system"
else
    cp -a "$fresh" "$system"
fi
mount -t proc proc "$system/proc"
mount --bind /dev "$system/dev"
mount --bind /dev/pts "$system/dev/pts"
cp /etc/resolv.conf "$system/etc/resolv.conf"
cp "$package" "$system/tmp/"
name=$(basename "$package")

inside() { chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
echo "check-package: installing $name with apt"
inside apt-get update -q >/dev/null
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "/tmp/$name" >"$work/install.log" ||
    { cat "$work/install.log"; exit 1; }
# Only to watch the program: a virtual display and a way to click. Not the package's needs.
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb xauth xdotool >/dev/null

for file in /usr/bin/veko74 /usr/share/applications/veko74.desktop \
    /usr/share/metainfo/org.example.veko74.metainfo.xml \
    /usr/share/icons/hicolor/32x32/apps/veko74.png /usr/share/icons/hicolor/48x48/apps/veko74.png \
    /usr/share/icons/hicolor/scalable/apps/veko74.svg /usr/share/man/man1/veko74.1.gz \
    /usr/share/doc/veko74/copyright /usr/share/doc/veko74/changelog.gz; do
    [ -e "$system$file" ] || { echo "check-package: $file is missing" >&2; exit 1; }
done

version=$(inside veko74 --version) ||
    { echo "check-package: veko74 --version failed: $version" >&2; exit 1; }
echo "check-package: veko74 --version says: $version"

echo "check-package: starting veko74 as the menu entry does"
inside xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
    cd /root
    veko74 2>/tmp/veko74.err &
    pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^veKO74$" | head -n 1)
    if [ -z "$window" ]; then
        echo "check-package: no window appeared" >&2; cat /tmp/veko74.err >&2
        kill $pid; exit 1
    fi
    sleep 1
    # The close button: GroupBox1 at 528, 32, the button at 8, 72 in it.
    xdotool mousemove --window "$window" 576 120 click 1
    code=0; wait $pid || code=$?
    [ "$code" -eq 0 ] || { echo "check-package: exit code $code" >&2; cat /tmp/veko74.err >&2; exit 1; }
'
echo "check-package: $name installed, started, showed its window and closed with exit code 0"
