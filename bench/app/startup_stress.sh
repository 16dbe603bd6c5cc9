#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts kktprog a few hundred times, each in a fresh program folder, while
# other processes load every core, and keeps whatever goes wrong: a run that
# dies (SIGABRT, a crash, an early exit), stalls before its window shows, or
# hangs at exit leaves its folder with Qt's messages (qt.log) and, core dumps
# being on, its core file under the kept folder.
#
#   bench/app/startup_stress.sh BUILD_DIR [RUNS] [LOAD_PROCESSES]
set -eu
build=$(cd "${1:?build directory}" && pwd)
runs=${2:-300}
load=${3:-4}
timing=$build/bin/window_timing

work=$(mktemp -d)
kept=$work/failed
mkdir -p "$kept"
loaders=""
trap 'kill $xvfb $loaders 2>/dev/null || true' EXIT INT TERM
display=:$((($$ % 400) + 500))
Xvfb "$display" -screen 0 1366x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in 1 2 3 4 5 6 7 8 9 10; do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done

n=0
while [ "$n" -lt "$load" ]; do
    sh -c 'while :; do :; done' &
    loaders="$loaders $!"
    n=$((n + 1))
done

ulimit -c unlimited
export QT_LOGGING_RULES="*.debug=false"
export QT_FATAL_WARNINGS=0
failures=0
slowest=0
i=0
while [ "$i" -lt "$runs" ]; do
    folder=$work/run$i
    mkdir -p "$folder"
    cp "$build/bin/kktprog" "$folder/"
    # A run that fails is what this loop looks for: it must not end the loop.
    line=$(cd "$folder" && "$timing" --idle-ms 50 --timeout-s 60 -- "$folder/kktprog" 2>"$folder/qt.log") || true
    mapped=$(printf '%s\n' "$line" | sed -n 's/.*mapped_ms=\([0-9.]*\).*/\1/p')
    case $line in
    "outcome=ok"*)
        rm -rf "$folder"
        ;;
    *)
        failures=$((failures + 1))
        mv "$folder" "$kept/"
        echo "run $i: $line"
        ;;
    esac
    if [ -n "$mapped" ]; then
        slowest=$(awk -v a="$slowest" -v b="$mapped" 'BEGIN { print (b > a) ? b : a }')
    fi
    i=$((i + 1))
done
if [ "$failures" -eq 0 ]; then
    rm -rf "$work"
    echo "runs $runs, failed 0, slowest start ${slowest} ms"
else
    echo "runs $runs, failed $failures, slowest start ${slowest} ms; failed runs kept in $kept"
fi
