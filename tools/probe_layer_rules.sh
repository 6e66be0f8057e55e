#!/usr/bin/env bash
# Shows that each rule the build keeps between the layers, and the window's wiring, fails the build
# when it is broken.
# Copies the tree into a scratch folder and configures it once, without tests or benchmarks;
# builds the targets that check the rules (green); then, for each probe, breaks one rule in one
# file, builds the one target that checks it, expects the build to fail with that rule's message,
# and puts the file back. Ends with a line per probe; fails when any broken rule built green.
#   probe_layer_rules.sh [SCRATCH-FOLDER]   (default: a new folder under /tmp, removed afterwards)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -gt 0 ]; then
  scratch=$1
  mkdir -p "$scratch"
else
  scratch=$(mktemp -d /tmp/veko74-probes.XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
fi
tree=$scratch/tree
build=$scratch/build
# A fresh copy and build each time: the copy keeps the tree's times, older than what a probe built.
rm -rf "$tree" "$build"
mkdir -p "$tree"
"$top/scripts/copy-sources.sh" "$tree"
cmake -S "$tree" -B "$build" -G Ninja -DVEKO74_TESTS=OFF -DVEKO74_BENCHMARKS=OFF >/dev/null
jobs=${VEKO74_PROBE_JOBS:-5}

# An object of a layer, as the one target to build for a compile-time rule.
object() { echo "CMakeFiles/veko74_$1.dir/src/$1/$2.o"; }

# What the probes build, first with nothing broken: the rules hold in the tree as it is.
targets=(veko74_include_rules veko74_core veko74_fileops
  "$(object fileops DestinationPath.cpp)" "$(object core Exception.cpp)"
  "$(object app TForm1Layout.cpp)")
if ! cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$scratch/green.log" 2>&1; then
  cat "$scratch/green.log" >&2
  echo "probe_layer_rules.sh: the tree as it is does not build the checked targets" >&2
  exit 1
fi

status=0
# run_probe NAME TARGET MESSAGE: builds TARGET, which must fail with MESSAGE (an extended regular
# expression) in its output.
run_probe() {
  local name=$1 target=$2 message=$3
  if cmake --build "$build" -j "$jobs" --target "$target" >"$scratch/probe.log" 2>&1; then
    echo "BUILT GREEN  $name" >&2
    status=1
  elif grep -qE "$message" "$scratch/probe.log"; then
    echo "fails        $name"
  else
    cat "$scratch/probe.log" >&2
    echo "FAILS ELSE   $name: the build failed, but not with /$message/" >&2
    status=1
  fi
}

# probe NAME FILE TEXT TARGET MESSAGE: appends TEXT to FILE, runs the probe, puts FILE back.
probe() {
  local name=$1 file=$tree/$2 text=$3 target=$4 message=$5
  cp "$file" "$scratch/kept"
  printf '\n%s\n' "$text" >>"$file"
  run_probe "$name" "$target" "$message"
  cp "$scratch/kept" "$file"
  touch "$file"
}

# probe_without NAME FILE LINE TARGET MESSAGE: takes the line LINE out of FILE, runs the probe,
# puts FILE back.
probe_without() {
  local name=$1 file=$tree/$2 line=$3 target=$4 message=$5
  cp "$file" "$scratch/kept"
  grep -vxF -- "$line" "$scratch/kept" >"$file" || true
  if cmp -s "$file" "$scratch/kept"; then
    echo "NOT FOUND    $name: no line '$line' in $2" >&2
    status=1
  else
    run_probe "$name" "$target" "$message"
  fi
  cp "$scratch/kept" "$file"
  touch "$file"
}

probe "a Qt header in the file operations" src/fileops/DestinationPath.cpp \
  '#include <QString>' "$(object fileops DestinationPath.cpp)" 'QString: No such file'
probe "a Qt header in the core" src/core/Exception.cpp \
  '#include <QObject>' "$(object core Exception.cpp)" 'QObject: No such file'
probe "a POSIX call in the file operations" src/fileops/DestinationPath.cpp \
  '#include <unistd.h>
int probedUnlink(const char* path) { return ::unlink(path); }' \
  veko74_fileops 'DestinationPath\.cpp\.o: calls the host directly \(unlink\)'
probe "a POSIX call in the core" src/core/WorkCompletion.cpp \
  '#include <fcntl.h>
int probedOpen(const char* path) { return ::open(path, O_RDONLY); }' \
  veko74_core 'WorkCompletion\.cpp\.o: calls the host directly \(open'
probe "the browser including the window's layout" src/browser/TFileListBox.cpp \
  '#include "app/LayoutTable.h"' veko74_include_rules \
  'src/browser/TFileListBox\.cpp:[0-9]+: includes "app/LayoutTable\.h"'
probe "the core including the toolkit" src/core/Notice.h \
  '#include "toolkit/TEdit.h"' veko74_include_rules \
  'src/core/Notice\.h:[0-9]+: includes "toolkit/TEdit\.h"'
probe "the browser including a private platform header" src/browser/CurrentDirectory.cpp \
  '#include "platform/private/DosNames.h"' veko74_include_rules \
  'src/browser/CurrentDirectory\.cpp:[0-9]+: includes "platform/private/DosNames\.h"'
probe "a file operations test including a private platform header" tests/fileops/PanelFixture.h \
  '#include "platform/private/DosFileSystem.h"' veko74_include_rules \
  'tests/fileops/PanelFixture\.h:[0-9]+: includes "platform/private/DosFileSystem\.h"'
probe_without "a control left out of the window's members" src/app/TForm1Layout.cpp \
  '    VEKO74_MEMBER(Label5),' "$(object app TForm1Layout.cpp)" \
  'every layout row needs its member'
exit "$status"
