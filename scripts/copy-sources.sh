#!/usr/bin/env bash
# Copies the source tree, without build folders, into FOLDER (which must exist): the files git
# tracks and those it would track, where git and the tree's history are at hand, else every file
# but the build folders (a tree unpacked from an archive, a machine without git).
#   copy-sources.sh FOLDER
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
into=$1
if command -v git >/dev/null && git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$top" ls-files -z --cached --others --exclude-standard |
    tar -C "$top" --null -T - -cf - | tar -C "$into" -xf -
else
  tar -C "$top" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$into" -xf -
fi
