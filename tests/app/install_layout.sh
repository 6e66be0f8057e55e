#!/usr/bin/env bash
# Installs the built program into a scratch folder, as `cmake --install` does for a package, and
# checks that a desktop finds it there: the program in bin, a valid menu entry that starts it by
# name, its icon in the hicolor theme at every size the entry can ask for, AppStream metadata that
# software centres take and that points at that menu entry, its compressed manual page, and the
# copyright file and changelog beside its documentation.
#   install_layout.sh BUILD_FOLDER
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# `cmake --install` writes its manifest into the build folder, which an ordinary user who runs
# the tests of a build made by root may not write: the same install script runs with its
# manifest in the scratch folder instead.
sed 's|file(WRITE "[^"]*/${CMAKE_INSTALL_MANIFEST}"|file(WRITE "'"$scratch"'/${CMAKE_INSTALL_MANIFEST}"|' \
    "$build/cmake_install.cmake" >"$scratch/cmake_install.cmake"
grep -qF "file(WRITE \"$scratch/" "$scratch/cmake_install.cmake" ||
    { echo "FAIL: the install script writes no manifest where this check expects it"; exit 1; }
DESTDIR="$scratch" cmake -DCMAKE_INSTALL_PREFIX=/usr -P "$scratch/cmake_install.cmake" >/dev/null
root="$scratch/usr"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -x "$root/bin/veko74" ] || fail "no program at usr/bin/veko74"
entry="$root/share/applications/veko74.desktop"
if [ -f "$entry" ]; then
    if command -v desktop-file-validate >/dev/null; then
        report=$(desktop-file-validate "$entry" 2>&1) || fail "menu entry refused: $report"
        [ -z "$report" ] || fail "menu entry has remarks: $report"
    else
        echo "desktop-file-validate not found: the entry's syntax is not checked"
    fi
    grep -qx 'Exec=veko74' "$entry" || fail "the entry does not start veko74 by name"
    grep -qx 'Icon=veko74' "$entry" || fail "the entry does not name the icon veko74"
    grep -qx 'Type=Application' "$entry" || fail "the entry is not an application"
else
    fail "no menu entry at usr/share/applications/veko74.desktop"
fi

metainfo=$(ls "$root"/share/metainfo/*.metainfo.xml 2>/dev/null || true)
if [ "$(echo "$metainfo" | grep -c .)" -ne 1 ]; then
    fail "not one AppStream file in usr/share/metainfo: ${metainfo:-none}"
else
    if command -v appstreamcli >/dev/null; then
        report=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
            fail "AppStream metadata refused: $report"
        echo "$report" | grep -qE '^[EWI]:' && fail "AppStream metadata has remarks: $report"
    else
        echo "appstreamcli not found: the AppStream metadata is not checked"
    fi
    id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
    [ "$(basename "$metainfo")" = "$id.metainfo.xml" ] ||
        fail "$(basename "$metainfo") is not named after its id $id"
    grep -qF '<launchable type="desktop-id">veko74.desktop</launchable>' "$metainfo" ||
        fail "the AppStream metadata does not launch veko74.desktop"
fi

page="$root/share/man/man1/veko74.1.gz"
if [ -f "$page" ]; then
    gzip -t "$page" 2>/dev/null || fail "the manual page is not gzip data"
    gzip -dc "$page" | grep -q '^\.TH VEKO74 1 ' || fail "the manual page is not veko74(1)"
else
    fail "no manual page at usr/share/man/man1/veko74.1.gz"
fi
[ -e "$root/share/man/man1/veko74.1" ] && fail "an uncompressed manual page beside the compressed one"

documents="$root/share/doc/veko74"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$documents/copyright" 2>/dev/null || fail "no machine-readable copyright file in usr/share/doc/veko74"
if [ -f "$documents/changelog.gz" ]; then
    # The newest entry is this version's.
    version=$(gzip -dc "$documents/changelog.gz" | sed -n '1s/^veko74 (\([^)]*\)).*/\1/p')
    expected=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    [ -n "$version" ] && [ "$version" = "$expected" ] ||
        fail "the changelog's newest entry is version '${version}', the build's is '${expected}'"
else
    fail "no changelog.gz in usr/share/doc/veko74"
fi

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 24 32 48 64 128 256; do
    icon="$root/share/icons/hicolor/${size}x${size}/apps/veko74.png"
    if [ ! -f "$icon" ]; then
        fail "no icon at ${size}x${size}"
        continue
    fi
    signature=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || fail "${size}x${size} icon is not a PNG"
    width=$(od -An -tu4 --endian=big -j16 -N4 "$icon" | tr -d ' ')
    height=$(od -An -tu4 --endian=big -j20 -N4 "$icon" | tr -d ' ')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
        fail "${size}x${size} icon is ${width}x${height}"
done

scalable="$root/share/icons/hicolor/scalable/apps/veko74.svg"
if [ -f "$scalable" ]; then
    grep -q '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"' \
        "$scalable" || fail "the scalable icon is not an SVG of the 32 x 32 picture"
    # The picture is opaque: its squares cover all of its 32 rows of 32 pixels.
    covered=$(sed -n 's|.*<rect x="[0-9]*" y="[0-9]*" width="\([0-9]*\)" height="1".*|\1|p' \
        "$scalable" | awk '{ sum += $1 } END { print sum }')
    [ "$covered" = 1024 ] || fail "the scalable icon's squares cover ${covered:-no} pixels, not 1024"
else
    fail "no scalable icon at usr/share/icons/hicolor/scalable/apps/veko74.svg"
fi

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "installed: program, menu entry, AppStream metadata, icons, manual page, copyright and changelog in place"
