#!/usr/bin/env bash
# Installs what building, running and testing veko74 need on Debian 12, and nothing that is
# already there. Runs apt-get as root, or through sudo for another user. Packages named as
# arguments are installed too (scripts/fuzz.sh names its compiler).
#   setup.sh [--program] [--missing] [PACKAGE...]
#   --program   only what building and running the program need (scripts/run.sh)
#   --missing   installs nothing: prints the packages that are missing, one a line
set -euo pipefail

only_program=false list_missing=false
while [ $# -gt 0 ]; do
  case "$1" in
  --program) only_program=true ;;
  --missing) list_missing=true ;;
  *) break ;;
  esac
  shift
done

# Building the program, and starting it with or without a display.
program_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libxcb1-dev  # the window manager's close requests, read during a long copy
  fonts-ipafont-gothic fonts-liberation2
  xvfb xauth  # a virtual display where there is none
  xdg-utils  # xdg-open, which opens a document that is not a program
)
# Testing, benchmarking and packaging it, beside the program's own.
packages=(
  clang-format
  xdotool
  xsel  # the end-to-end tests read a notice through the clipboard
  openbox  # a small window manager, for the end-to-end journeys of Alt+F4 and minimising
  x11-utils  # xprop and xwininfo: where a box stands with the window manager's frame
  dbus-daemon at-spi2-core libglib2.0-bin  # a session and an accessibility bus, read with gdbus
  desktop-file-utils dpkg-dev  # checking the menu entry; the package's library dependencies
  appstream  # appstreamcli, checking what software centres read of the program
  libgtest-dev libgmock-dev libbenchmark-dev
  libfuse3-dev fuse3  # the test file system whose answers the media tests hold and release
  passwd  # useradd, for the user that scripts/test-as-user.sh runs the tests as
  strace  # kills a copy or a save at a chosen system call, to show what it leaves
  "$@"
)
if $only_program; then
  packages=("$@")
fi
packages=("${program_packages[@]}" "${packages[@]}")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if $list_missing; then
  [ ${#missing[@]} -eq 0 ] || printf '%s\n' "${missing[@]}"
  exit 0
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "veko74 setup: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "veko74 setup: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update
# Through env: sudo drops the caller's environment, and debconf would then look for a terminal.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
