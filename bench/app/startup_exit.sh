#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up to the first mapped window, peak memory and the time to exit of an
# idle kktprog, side by side with an empty Qt main window, alternated run by run
# under one Xvfb. Each kktprog run gets a fresh program folder holding the
# ProgSett.ini an earlier run with the default settings left there. Two more
# references run in the same alternation: the same first window built with Qt
# alone (qtwindow), and that window with kktprog's libraries loaded (qtlibs).
# BASELINE=/path/to/an/older/kktprog adds that build to the same alternation.
#
#   [BASELINE=...] bench/app/startup_exit.sh BUILD_DIR [RUNS] [WIDTHxHEIGHT]
set -eu
# A desktop session has its message bus, which Qt asks once whether a global
# menu bar is there. Without one, the bus library starts dbus-launch for each
# program to look for a bus (30 ms here), a cost no desktop user pays: so the
# runs share one private session bus, as the programs of a desktop do.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- "$0" "$@"
fi
build=$(cd "${1:?build directory}" && pwd)
runs=${2:-15}
screen=${3:-1366x768}
timing=$build/bin/window_timing
empty=$build/bin/empty_window
qtwindow=$build/bin/first_window
qtlibs=$build/bin/first_window_libs
baseline=${BASELINE:-}

work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
display=:$((($$ % 400) + 100))
Xvfb "$display" -screen 0 "${screen}x24" -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in 1 2 3 4 5 6 7 8 9 10; do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done

# A program copied into a fresh folder, timed from there.
timed() { # label program
    folder=$work/$1.$i
    mkdir -p "$folder"
    cp "$2" "$folder/kktprog"
    printf '[COM_PORT]\r\nName=\177\177\r\nSpeed=19200\r\nTimeOut=3500\r\n\r\n[COMMON]\r\nNumKKT=0\r\n\r\n' \
        >"$folder/ProgSett.ini"
    (cd "$folder" && "$timing" -- "$folder/kktprog") | sed "s/^/$1 /" >>"$work/results"
}

i=0
while [ "$i" -lt "$runs" ]; do
    "$timing" -- "$empty" | sed 's/^/empty /' >>"$work/results"
    "$timing" -- "$qtwindow" | sed 's/^/qtwindow /' >>"$work/results"
    "$timing" -- "$qtlibs" | sed 's/^/qtlibs /' >>"$work/results"
    timed kktprog "$build/bin/kktprog"
    [ -n "$baseline" ] && timed baseline "$baseline"
    i=$((i + 1))
done

awk '
function median(list, n,    i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && list[j - 1] > list[j]; j--) {
        t = list[j]; list[j] = list[j - 1]; list[j - 1] = t
    }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
}
{
    who = $1; seen[who] = 1
    for (f = 2; f <= NF; f++) {
        split($f, kv, "=")
        if (kv[1] == "outcome" && kv[2] != "ok") bad[who]++
        if (kv[1] ~ /_(ms|kib)$/) { count[who, kv[1]]++; value[who, kv[1], count[who, kv[1]]] = kv[2] }
    }
}
END {
    split("mapped_ms peak_rss_kib exit_ms", keys, " ")
    for (k = 1; k <= 3; k++) {
        key = keys[k]
        line = sprintf("%-13s", key)
        for (who in seen) {
            n = count[who, key]
            for (i = 1; i <= n; i++) tmp[i] = value[who, key, i]
            med[who] = median(tmp, n)
        }
        line = line sprintf("  empty %8.1f", med["empty"])
        split("qtwindow qtlibs kktprog", others, " ")
        for (o = 1; o <= 3; o++)
            line = line sprintf("  %s %8.1f (x%.2f)", others[o], med[others[o]], med[others[o]] / med["empty"])
        if ("baseline" in seen) line = line sprintf("  baseline %8.1f (x%.2f)", med["baseline"], med["baseline"] / med["empty"])
        print line
    }
    for (who in seen) printf "%s: %d runs did not end cleanly\n", who, bad[who]
}' "$work/results"
