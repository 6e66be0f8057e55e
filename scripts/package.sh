#!/usr/bin/env bash
# Installs what is missing, builds veko74 as Debian builds its packages and makes its Debian
# package. Prints the package's path (the last line). Extra arguments go to CMake's configure
# step; VEKO74_PACKAGE_BUILD_DIR picks the build folder (default: build-package).
#
# The program is built without its tests and benchmarks, with the flags dpkg-buildflags gives
# with every hardening feature (stack protector, _FORTIFY_SOURCE, full RELRO with immediate
# binding) and control-flow protection, and stripped as dh_strip strips (no .comment or .note
# section). The package is reproducible: every time stamp in it is SOURCE_DATE_EPOCH, taken from
# the last commit (or, without git, from the changelog's newest entry), its files are in a fixed
# order and owned by root, and the build folder's path leaves no trace, so two builds of the same
# sources give the same bytes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEKO74_PACKAGE_BUILD_DIR:-"$top/build-package"}
"$top/scripts/setup.sh"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if command -v git >/dev/null && git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct)
  else
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$top/data/changelog" -STimestamp)
  fi
fi
export SOURCE_DATE_EPOCH

# Debian's flags, as a package's build gets them: from the top of the sources, whose path the
# prefix map then removes; the build folder's too, where it lies elsewhere.
flags=$(cd "$top" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)
eval "$flags"
mkdir -p "$build"
build=$(cd "$build" && pwd)
case "$build" in
"$top"/*) ;;
*) CXXFLAGS="$CXXFLAGS -ffile-prefix-map=$build=build" ;;
esac
# -fcf-protection is Debian's from trixie on; the peers of bookworm's Qt have it already.
# NDEBUG as in the program's other builds: the build type None adds no flags of its own.
cxx_flags="$CPPFLAGS $CXXFLAGS -fcf-protection -DNDEBUG"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DVEKO74_TESTS=OFF \
  -DVEKO74_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" >"$build/package-build.log" 2>&1 ||
  { grep -v '^\[[0-9]*/[0-9]*\] ' "$build/package-build.log" >&2; exit 1; }
rm -f "$build"/veko74_*.deb
(cd "$build" && cpack -G DEB) >>"$build/package-build.log" 2>&1 ||
  { grep -v '^\[[0-9]*/[0-9]*\] ' "$build/package-build.log" >&2; exit 1; }
package=$(ls "$build"/veko74_*.deb)

# Unpacked and packed again: stripped as dh_strip strips, every time stamp the sources' own, the
# checksums of what is now inside, and dpkg-deb's fixed order and ownership.
tree=$(mktemp -d "$build/package-tree.XXXXXX")
trap 'rm -rf "$tree"' EXIT
dpkg-deb -R "$package" "$tree/root"
find "$tree/root" -type f ! -path '*/DEBIAN/*' -print0 |
  while IFS= read -r -d '' file; do
    if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then
      strip --remove-section=.comment --remove-section=.note "$file"
    fi
  done
(cd "$tree/root" && find . -type f ! -path './DEBIAN/*' -printf '%P\0' | LC_ALL=C sort -z |
  xargs -0 md5sum >DEBIAN/md5sums)
size=$(du -sk --exclude=DEBIAN "$tree/root" | cut -f1)
sed -i "s/^Installed-Size: .*/Installed-Size: $size/" "$tree/root/DEBIAN/control"
find "$tree/root" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
rm "$package"
dpkg-deb --root-owner-group -Zxz --build "$tree/root" "$package" >/dev/null
echo "$package"
