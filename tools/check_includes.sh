#!/usr/bin/env bash
# Fails when a file includes a header of the program that its folder may not use, as the include
# table says (src/include_rules.txt: which folder may include which, and who may look inside the
# platform). Arguments: the table, then the top of the tree. Looks at every .h, .cpp and .c under
# src, tests, bench, fuzz and tools; only `#include "folder/…"` lines that name a folder of src.
set -euo pipefail
table=$1
top=$2
cd "$top"
layers=$(find src -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort | paste -sd'|')
status=0
includes=$(grep -rHnE --include='*.h' --include='*.cpp' --include='*.c' \
  "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($layers)/" src tests bench fuzz tools) || status=$?
[ "$status" -le 1 ] || exit "$status"
printf '%s\n' "$includes" |
  awk -v table="$table" '
    BEGIN {
      while ((getline line < table) > 0) {
        sub(/#.*/, "", line)
        n = split(line, word, /[[:space:]]+/)
        first = word[1] == "" ? 2 : 1
        if (first > n) continue
        if (word[first] == "private") {
          for (i = first + 1; i <= n; i++) if (word[i] != "") hidden[word[i]] = 1
          continue
        }
        folder = word[first]
        folders[folder] = 1
        allowed[folder] = ""
        for (i = first + 1; i <= n; i++) if (word[i] != "") allowed[folder] = allowed[folder] " " word[i]
      }
      status = 0
    }
    NF == 0 { next }
    {
      # file:line:#include "path"
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      number = rest; sub(/:.*/, "", number)
      path = rest; sub(/^[^"]*"/, "", path); sub(/".*/, "", path)
      # The longest folder of the table that holds the file.
      rule = ""
      for (folder in folders)
        if (index(file, folder "/") == 1 && length(folder) > length(rule)) rule = folder
      granted = rule == "" ? " all" : allowed[rule]
      ok = 0
      split(granted, prefix, " ")
      for (i in prefix) {
        p = prefix[i]
        if (p == "") continue
        if (p == "all" || index(path, p) == 1) ok = 1
      }
      # A private prefix only where the folder names it itself.
      for (h in hidden)
        if (index(path, h) == 1) {
          named = 0
          for (i in prefix) if (prefix[i] == h) named = 1
          if (!named) ok = 0
        }
      if (!ok) {
        printf "%s:%s: includes \"%s\", which %s may not (%s)\n", file, number, path,
          rule == "" ? "a folder outside the table" : rule, table > "/dev/stderr"
        status = 1
      }
    }
    END { exit status }'
