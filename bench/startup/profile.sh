#!/bin/sh
# Profiles one start of the program and of the one-label text window in the same setting as
# startup_bench: an Xvfb of its own, a folder of 20 files, an empty HOME. For each program it keeps
#   NAME.strace    strace -f -tt -T of the whole start (files, probes, threads, X writes)
#   NAME.perf      perf record -g of the start (cpu-clock, user space)
#   NAME.smaps     /proc/PID/smaps once the window has run on for a while
# and prints a summary: files opened by kind, threads made, directory reads, CPU samples by
# library, and resident memory by mapping. Run from the build directory:
#
#   ../bench/startup/profile.sh [OUTPUT_DIRECTORY]
#
# Both programs run under the same tracer, so their figures compare with each other and not with
# startup_bench's untraced times.
set -eu
build=$(pwd)
program=$build/veko74
text=$build/bench/text_window
[ -x "$program" ] && [ -x "$text" ] || { echo "run from the build directory" >&2; exit 1; }
out=${1:-$(mktemp -d)}
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/folder" "$work/home" "$work/run"
chmod 700 "$work/run"
for i in $(seq 1 20); do printf 'line %d\r\n' "$i" > "$work/folder/FILE$i.TXT"; done

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset >"$out/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
while [ ! -s "$work/display" ]; do sleep 0.1; done
display=:$(head -n1 "$work/display")

run() { # run NAME WRAPPER... : start the program under the wrapper, let it run 1.5 s, end it
    name=$1; shift
    (cd "$work/folder" && exec env -i DISPLAY="$display" HOME="$work/home" \
        XDG_RUNTIME_DIR="$work/run" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
        QT_QPA_PLATFORM=xcb "$@") >"$out/$name.log" 2>&1 &
    pid=$!
    sleep 1.5
    target=$(pgrep -n -f "^$exe" || true)
    [ -n "$target" ] && cat "/proc/$target/smaps" >"$out/$name.smaps" 2>/dev/null || true
    [ -n "$target" ] && kill -TERM "$target" 2>/dev/null || true
    wait $pid 2>/dev/null || true
}

for name in text_window veko74; do
    if [ $name = veko74 ]; then exe=$program; else exe=$text; fi
    run $name "$exe"                                      # warm the caches
    run $name strace -f -tt -T -o "$out/$name.strace" "$exe"
    run $name perf record -q -g -e cpu-clock -F 20000 -o "$out/$name.perf" "$exe"
    run $name "$exe"                                      # untraced, for smaps
done

summary() {
    name=$1
    s=$out/$name.strace
    echo "== $name"
    echo "wall time traced (first to last line): $(awk 'NR==1{split($2,a,":");f=a[1]*3600+a[2]*60+a[3]} {split($2,b,":");l=b[1]*3600+b[2]*60+b[3]} END{printf "%.1f ms", (l-f)*1000}' "$s")"
    echo "timeline, traced ms after exec (X connection, drive table, font config, faces, worker"
    echo "reads of directories, timed waits of the main thread, first idle wait of the main thread):"
    awk 'NR==1{split($2,a,":");t0=a[3]+a[2]*60;main=$1} {split($2,b,":");t=(b[3]+b[2]*60-t0)*1000}
         /connect\(.*X11-unix/ || /mountinfo|\/removable|by-label/ || /"\/etc\/fonts\/fonts.conf", O_RDONLY/ ||
         /openat.*\.tt[fc]"/ || ($1!=main && /O_DIRECTORY/ && !/plugins|fonts|icons|\/proc/) ||
         ($1==main && /FUTEX_WAIT_BITSET_PRIVATE, 0, \{tv_sec/) || ($1==main && /poll\(/ && /<[0-9]+\.[0-9]+>$/) {
             d=$NF; gsub(/[<>]/,"",d)
             if ($1==main && /poll\(/ && d+0 < 0.03) next
             printf "  %7.1f %-6s %s\n", t, ($1==main?"main":$1), substr($0, index($0,$3), 96)
             if ($1==main && /poll\(/) exit}' "$s"
    echo "threads made: $(grep -c -E 'clone3?\(' "$s")"
    echo "files opened, by kind (opened / failed):"
    grep -E 'openat\(' "$s" | sed -E 's/.*openat\([^"]*"([^"]*)".*= (-?[0-9]+).*/\1 \2/' |
        awk '{k=$1
              if (k ~ /^\/proc\/self\/mountinfo|\/proc\/[0-9]+\/mountinfo|mounts/) k="mount table"
              else if (k ~ /^\/dev\/disk/) k="/dev/disk links"
              else if (k ~ /^\/sys/) k="sysfs"
              else if (k ~ /^\/proc/) k="other /proc"
              else if (k ~ /font|\.ttf|\.otf|\.pcf/) k="fonts and font config"
              else if (k ~ /icons|\.png|\.svg|\.xpm/) k="icons and pictures"
              else if (k ~ /\.so/) k="libraries"
              else if (k ~ /locale|gconv/) k="locale"
              else if (k ~ /qt|Qt|\.conf|\.qm/) k="Qt config and translations"
              else if (k ~ /xkb|X11/) k="X11 and keyboard"
              else if (k ~ /dbus|at-spi|bus/) k="D-Bus / accessibility"
              else if (k ~ /folder/) k="the start folder"
              else k="other: " k
              n[k]++; if ($2 < 0) f[k]++}
             END{for (k in n) printf "  %-40s %4d / %d\n", k, n[k], f[k]}' | sort
    echo "directory reads: $(grep -c getdents "$s"), stats: $(grep -c -E 'newfstatat|statx|statfs|fstatfs' "$s"), readlinks: $(grep -c readlink "$s")"
    echo "D-Bus / accessibility connects: $(grep -E 'connect\(' "$s" | grep -c -E 'bus|at-spi' || true)"
    echo "CPU samples by library (cpu-clock, 20 kHz: one sample = 0.05 ms):"
    perf report -i "$out/$name.perf" --no-children -n --sort comm,dso --stdio -g none 2>/dev/null |
        grep -E '^ +[0-9]' | head -12
    echo "resident memory by mapping (KiB):"
    awk '/^[0-9a-f]+-[0-9a-f]+ /{m=($6==""?"[anon]":$6); sub(/.*\//,"",m)} /^Rss:/{r[m]+=$2; t+=$2}
         END{for (k in r) if (r[k] >= 256) printf "  %-40s %7d\n", k, r[k]; printf "  %-40s %7d\n", "TOTAL", t}' \
        "$out/$name.smaps" | sort -k2 -n -r | head -16
}
summary text_window
summary veko74
echo "kept in $out"
