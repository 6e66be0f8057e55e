#!/usr/bin/env bash
# Installs what is missing, builds veko74 with its tests and runs every test. Extra arguments go to
# CMake's configure step; VEKO74_BUILD_DIR picks the build folder (default: build).
#
# As root it runs three lanes on the same build: root's and then the ordinary user's
# (scripts/test-as-user.sh), each with the two scratch volumes of scripts/with-test-volumes.sh,
# where the tests of what the host's permissions refuse run that root skips (a line on those tests
# follows the two), then the media lane (scripts/test-media.sh: exFAT, NTFS, FAT, an sshfs share,
# a noexec disk and a held volume, as root and as the user). VEKO74_TEST_LANES picks some of them ("root",
# "root user", "media", …; default "root user media"); they run in that order, each to its end
# whatever the one before gave. As an ordinary user it runs that user's lane, without the scratch
# volumes or the media (mounting them needs root).
#
# Each lane's whole output goes to a log in BUILD/test-logs; what is shown leaves out the lines of
# the tests that passed or skipped (a failing test's output is shown in full). The run ends with
# one summary: passed, failed and skipped per lane (root, the ordinary user, each medium as root
# and as the user), the reasons of the skips, and a last line "N passed, N failed, N skipped"
# over every lane. It fails when any test failed or a lane could not run to its end.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEKO74_BUILD_DIR:-"$top/build"}
lanes=${VEKO74_TEST_LANES:-root user media}
wants() { [[ " $lanes " == *" $1 "* ]]; }
for lane in $lanes; do
  case "$lane" in
  root | user | media) ;;
  *) echo "test.sh: VEKO74_TEST_LANES names lanes out of 'root user media' (the default), not '$lane'" >&2; exit 2 ;;
  esac
done
if [ -z "${lanes// /}" ]; then
  echo "test.sh: VEKO74_TEST_LANES names no lane; give some of 'root user media'" >&2
  exit 2
fi
logs="$build/test-logs"
rm -rf "$logs"
mkdir -p "$logs"
# What only tells of progress (apt's downloads and unpacking, CMake's reports, the build's steps
# done) is left out where a step's output is shown; errors stay whole.
progress='^(-- |\[[0-9]+/[0-9]+\] |Get:[0-9]+ |Hit:[0-9]+ |Ign:[0-9]+ |Fetched |Selecting previously unselected |\(Reading database |Preparing to unpack |Unpacking |Setting up |Processing triggers )'
missing=$("$top/scripts/setup.sh" --missing | wc -l)
if [ "$missing" -gt 0 ]; then
  echo "== installing $missing packages (output in $logs/setup.log) =="
  "$top/scripts/setup.sh" >"$logs/setup.log" 2>&1 </dev/null ||
    { grep -vE "$progress" "$logs/setup.log" >&2; echo "test.sh: installing failed" >&2; exit 1; }
fi
echo "== building (output in $logs/build.log) =="
"$top/scripts/build.sh" "$build" "$@" >"$logs/build.log" 2>&1 </dev/null ||
  { grep -vE "$progress" "$logs/build.log" >&2; echo "test.sh: the build failed" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}

records=$(mktemp -d /tmp/veko74-lanes.XXXXXX)
trap 'rm -rf "$records"' EXIT

# What is shown of CTest's output: neither the start nor the result line of a test that passed
# or skipped. The output of a failing test, which CTest prints after its result, stays whole.
shown_of_ctest() {
  awk '/^ *Start +[0-9]+: / || /^\[[0-9]+\/[0-9]+\] / { next }
    /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: .*[ .](Passed|\*\*\*Skipped) +[0-9.]+ sec$/ { next }
    { print; fflush() }'
}
# What is shown of GoogleTest's own output (the media lane runs the test programs directly): a
# test that passed or skipped leaves no line; a failing one keeps its whole output, from its
# "[ RUN ]" line to its "[  FAILED  ]" line. A test that never ends (a crash) shows all it wrote.
shown_of_gtest() {
  awk '/^\[ RUN      \] / { held = $0 "\n"; inside = 1; next }
    inside && /^\[       OK \] |^\[  SKIPPED \] / { inside = 0; held = ""; next }
    inside && /^\[  FAILED  \] / { printf "%s%s\n", held, $0; inside = 0; held = ""; fflush(); next }
    inside { held = held $0 "\n"; next }
    /^(Running main\(\) from |Note: Google Test filter = |\[----------\] |\[[0-9]+\/[0-9]+\] )/ { next }
    /^\[  SKIPPED \] / || /^$/ { next }
    { print; fflush() }
    END { printf "%s", held }'
}

# Runs a lane: its whole output goes to LOG, and what FILTER shows of it as it comes. The lane's
# exit status is left in lane_status.
run_lane() { # LOG FILTER COMMAND [ARGUMENT...]
  local log=$1 filter=$2
  shift 2
  set +e
  "$@" </dev/null 2>&1 | tee "$log" | "$filter"
  lane_status=${PIPESTATUS[0]}
  set -e
}

# One line per lane for the summary, kept in $records/summary: "LANE|PASSED|FAILED|SKIPPED"; the
# skips' reasons in $records/reasons-N, one "COUNT REASON" a line.
rows=0
add_row() { # LANE PASSED FAILED SKIPPED [REASONS_FILE]
  rows=$((rows + 1))
  echo "$1|$2|$3|$4" >>"$records/summary"
  if [ -n "${5:-}" ] && [ -s "$5" ]; then cp "$5" "$records/reasons-$rows"; fi
}
# The first line of each skipped test's reason, from GoogleTest's output, counted.
skip_reasons() { # LOG...
  awk '/: Skipped$/ { if ((getline reason) > 0) print reason }' "$@" 2>/dev/null |
    sort | uniq -c | sort -rn
}
# A CTest lane's counts, from its output, and its skips' reasons, from CTest's record of every
# test's output. A lane that ended without running its tests counts one failure.
ctest_row() { # LANE OUTPUT RECORD STATUS
  local passed failed skipped
  passed=$(grep -cE '^ *[0-9]+/[0-9]+ +Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$2" || true)
  skipped=$(grep -cE '^ *[0-9]+/[0-9]+ +Test +#[0-9]+: .*\*\*\*Skipped +[0-9.]+ sec$' "$2" || true)
  failed=$(grep -E '^ *[0-9]+/[0-9]+ +Test +#[0-9]+: ' "$2" |
    grep -cvE '[ .](Passed|\*\*\*Skipped) +[0-9.]+ sec$' || true)
  if [ "$4" -ne 0 ] && [ "$failed" -eq 0 ]; then
    failed=1
    echo "did not run to its end (exit $4)" >"$records/ended"
  else
    : >"$records/ended"
  fi
  skip_reasons "$3" >"$records/reasons"
  add_row "$1" "$passed" "$failed" "$skipped" "$records/reasons"
  [ -s "$records/ended" ] && sed "s/^/      /" "$records/ended" >>"$records/reasons-$rows"
  return 0
}

if [ "$(id -u)" -ne 0 ]; then
  echo "== tests as $(id -un) =="
  status=0
  run_lane "$logs/user.log" shown_of_ctest \
    bash -c 'cd "$0" && exec ctest --output-on-failure -j "$1"' "$build" "$jobs"
  status=$lane_status
  ctest_row "$(id -un)" "$logs/user.log" "$build/Testing/Temporary/LastTest.log" "$status"
  root_status=0 user_status=$status media_status=0
else
  root_status=0
  if wants root; then
    echo "== tests as root =="
    run_lane "$logs/root.log" shown_of_ctest "$top/scripts/with-test-volumes.sh" root \
      bash -c 'cd "$0" && ctest --output-on-failure -j "$1"' "$build" "$jobs"
    root_status=$lane_status
    cp "$build/Testing/Temporary/LastTest.log" "$logs/root-tests.log" 2>/dev/null || true
    ctest_row root "$logs/root.log" "$logs/root-tests.log" "$root_status"
  fi

  user_status=0
  if wants user; then
    run_lane "$logs/user.log" shown_of_ctest \
      env VEKO74_LANE_RECORD="$logs/user-tests.log" "$top/scripts/test-as-user.sh" "$build"
    user_status=$lane_status
    ctest_row "ordinary user (veko74-tester)" "$logs/user.log" "$logs/user-tests.log" "$user_status"
  fi

  # The tests root skipped (those of what the host's permissions refuse, which no mode refuses
  # root), and which of them passed in the user's lane. The medium tests skip in both for want of
  # a medium; the media lane runs them.
  if wants root && wants user; then
    sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$logs/root.log" |
      grep -v -e '^Media/' -e '^OnTheMedium\.' | sort -u >"$records/skipped" || true
    sed -n 's/^[[:space:]]*[0-9]*\/[0-9]*[[:space:]]*Test *#[0-9]*: \(.*[^ .]\) \.* *Passed .*/\1/p' "$logs/user.log" |
      sort -u >"$records/passed"
    count=$(wc -l <"$records/skipped")
    ran=$(comm -12 "$records/skipped" "$records/passed" | wc -l)
    echo "== permission tests: $count skipped as root, $ran of them run and passed as the ordinary user =="
    comm -23 "$records/skipped" "$records/passed" | sed 's/^/   not passed as the ordinary user either: /'
  fi

  media_status=0
  if wants media; then
    echo "== the media lane: exFAT, NTFS, FAT, an sshfs share, a noexec disk and a held volume, as root and as the user =="
    run_lane "$logs/media.log" shown_of_gtest "$top/scripts/test-media.sh" "$build"
    media_status=$lane_status
    # One row per medium and owner: the section that follows "== KIND medium, as OWNER: exit N ==".
    awk -v records="$records" '
      function flush() {
        if (name == "") return
        if (code != 0 && failed == 0) { failed = 1; ended = "did not run to its end (exit " code ")" }
        print name "|" passed "|" failed "|" skipped "|" ended >(records "/media-rows")
        name = ""
      }
      /^== [a-z]+ medium, as .*: exit [0-9]+ ==$/ {
        flush()
        line = $0; sub(/^== /, "", line); sub(/ ==$/, "", line)
        code = line; sub(/.*: exit /, "", code)
        name = line; sub(/: exit [0-9]+$/, "", name)
        passed = failed = skipped = 0; ended = ""; sections++
        next
      }
      /^\[  PASSED  \] [0-9]+ tests?\.$/ { passed += $4 }
      /^\[  SKIPPED \] [0-9]+ tests?, listed below:$/ { skipped += $4 }
      /^\[  FAILED  \] [0-9]+ tests?, listed below:$/ { failed += $4 }
      /: Skipped$/ && name != "" { if ((getline reason) > 0) print name "|" reason >(records "/media-reasons") }
      END { flush() }' "$logs/media.log"
    media_failed=0
    if [ -s "$records/media-rows" ]; then
      while IFS='|' read -r name passed failed skipped ended; do
        media_failed=$((media_failed + failed))
        awk -F'|' -v name="$name" '$1 == name { sub(/^[^|]*\|/, ""); print }' \
          "$records/media-reasons" 2>/dev/null | sort | uniq -c | sort -rn >"$records/reasons" || true
        [ -z "$ended" ] || echo "      $ended" >>"$records/reasons"
        add_row "$name" "$passed" "$failed" "$skipped" "$records/reasons"
      done <"$records/media-rows"
    fi
    if [ "$media_status" -ne 0 ] && [ "$media_failed" -eq 0 ]; then
      # Ended before or between its media, such as on a tool it lacked: its last words say why.
      add_row "media lane" 0 1 0
      tail -n 3 "$logs/media.log" | sed 's/^/      /' >"$records/reasons-$rows"
    fi
  fi
fi

echo
echo "== summary (every lane's whole output: $logs) =="
total_passed=0 total_failed=0 total_skipped=0 row=0
while IFS='|' read -r name passed failed skipped; do
  row=$((row + 1))
  printf '%-34s %5d passed, %d failed, %d skipped\n' "$name" "$passed" "$failed" "$skipped"
  [ -f "$records/reasons-$row" ] && sed -E 's/^ *([0-9]+) (.*)$/      \1 skipped: \2/' "$records/reasons-$row"
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
done <"$records/summary"

status=0
[ "$root_status" -eq 0 ] || { echo "test.sh: tests failed as root" >&2; status=$root_status; }
[ "$user_status" -eq 0 ] || { echo "test.sh: tests failed as the ordinary user" >&2; status=$user_status; }
[ "$media_status" -eq 0 ] || { echo "test.sh: tests failed in the media lane" >&2; status=$media_status; }
[ "$total_failed" -eq 0 ] || [ "$status" -ne 0 ] || status=1
echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
exit "$status"
