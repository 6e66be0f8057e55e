#!/usr/bin/env bash
# Shows that the Debian package passes the distribution's checks, installs and starts on a fresh
# Debian 12: lintian reports no error and no warning, the menu entry and the AppStream metadata in
# it validate; then it makes a minimal Debian 12 system with debootstrap (or uses the one given,
# unchanged), installs the package into a copy of it with apt, asks the installed program for its
# version, starts it on a virtual display, waits for its window and closes it with its close
# button. Needs root and a Debian mirror.
#   check-package.sh PACKAGE.deb [FRESH_DEBIAN_12_FOLDER]
set -euo pipefail
package=$(realpath "$1")
fresh=${2:-}
work=$(mktemp -d /tmp/veko74-package-check.XXXXXX)
system="$work/system"
cleanup() {
    for mount in "$system/dev/pts" "$system/dev" "$system/proc"; do
        mountpoint -q "$mount" && umount -l "$mount"
    done
    rm -rf "$work"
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
echo "$report" | grep -v '^running with root privileges' || true
[ "$status" -eq 0 ] || { echo "check-package: lintian reports errors or warnings" >&2; exit 1; }
mkdir "$work/contents"
dpkg-deb -x "$package" "$work/contents"
for entry in "$work"/contents/usr/share/applications/*.desktop; do
    report=$(desktop-file-validate "$entry" 2>&1) && [ -z "$report" ] ||
        { echo "check-package: $(basename "$entry"): $report" >&2; exit 1; }
done
appstreamcli validate --no-net --pedantic "$work"/contents/usr/share/metainfo/*.metainfo.xml ||
    { echo "check-package: the AppStream metadata does not validate" >&2; exit 1; }

if [ -z "$fresh" ]; then
    command -v debootstrap >/dev/null || { apt-get update -q && apt-get install -y -q debootstrap; }
    echo "check-package: making a fresh Debian 12 (debootstrap, minbase)"
    debootstrap --variant=minbase bookworm "$system" http://deb.debian.org/debian >"$work/debootstrap.log"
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
    /usr/share/icons/hicolor/32x32/apps/veko74.png /usr/share/man/man1/veko74.1.gz \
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
