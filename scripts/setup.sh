#!/usr/bin/env bash
# Installs what building, running and testing veko74 need on Debian 12, and nothing that is
# already there. Runs apt-get as root, or through sudo for another user. Packages named as
# arguments are installed too (scripts/fuzz.sh names its compiler).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libxcb1-dev  # the window manager's close requests, read during a long copy
  fonts-ipafont-gothic fonts-liberation2
  xvfb xauth xdotool
  xsel  # the end-to-end tests read a notice through the clipboard
  openbox  # a small window manager, for the end-to-end journeys of Alt+F4 and minimising
  x11-utils  # xprop and xwininfo: where a box stands with the window manager's frame
  dbus-daemon at-spi2-core libglib2.0-bin  # a session and an accessibility bus, read with gdbus
  xdg-utils  # xdg-open, which opens a document that is not a program
  desktop-file-utils dpkg-dev  # checking the menu entry; the package's library dependencies
  appstream  # appstreamcli, checking what software centres read of the program
  libgtest-dev libgmock-dev libbenchmark-dev
  libfuse3-dev fuse3  # the test file system whose answers the media tests hold and release
  passwd  # useradd, for the user that scripts/test-as-user.sh runs the tests as
  strace  # kills a copy or a save at a chosen system call, to show what it leaves
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "veko74 setup: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "veko74 setup: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
