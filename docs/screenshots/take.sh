#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of kktprog's main window under Xvfb with the openbox window
# manager, for the screen sizes and scales it must fit: 1366x768 at 100 % and
# 150 % (QT_SCALE_FACTOR) and 1024x768 at 100 % (-dpi 96: Qt takes its scale from
# the screen resolution). Needs xvfb, openbox, x11-utils (xprop) and x11-apps (xwd):
# scripts/install-deps x11-apps installs what is missing.
#
#   docs/screenshots/take.sh BUILD_DIR
set -eu
build=${1:?build directory}
here=$(cd "$(dirname "$0")" && pwd)

# Waits up to ten seconds for a command to succeed.
await() {
    tries=0
    until "$@" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || return 1
        sleep 0.1
    done
}

shoot() { # size scale name
    work=$(mktemp -d)
    cp "$build/bin/kktprog" "$work/"
    # A port, so that start-up has no missing port to report over the window.
    mkdir "$work/ports" && ln -s /dev/null "$work/ports/COM1"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -dpi 96 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    await test -s "$work/display"
    display=:$(cat "$work/display")
    DISPLAY=$display openbox --sm-disable >/dev/null 2>&1 &
    openbox=$!
    await sh -c "DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
    DISPLAY=$display XDG_CONFIG_HOME=$work QT_SCALE_FACTOR=$2 "$work/kktprog" >/dev/null 2>&1 &
    program=$!
    await sh -c "DISPLAY=$display xprop -root _NET_ACTIVE_WINDOW | grep -qv '0x0$'"
    sleep 2 # the window draws its contents
    DISPLAY=$display xwd -root -silent >"$work/screen.xwd"
    kill "$program" "$openbox" "$xvfb" 2>/dev/null || true
    wait "$program" "$openbox" "$xvfb" 2>/dev/null || true
    python3 - "$work/screen.xwd" "$here/$3" <<'PYTHON'
# An xwd dump of a TrueColor screen as a PNG, with the standard library only.
# Each pixel takes bits_per_pixel bits in the dump's byte order; the colour
# masks say where red, green and blue are in it.
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
header_size, width, height = header[0], header[4], header[5]
byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
masks, ncolors = header[14:17], header[19]
pixel_bytes = bits_per_pixel // 8
order = "little" if byte_order == 0 else "big"
def channel(mask):
    shift = (mask & -mask).bit_length() - 1
    return shift, (mask >> shift)
channels = [channel(mask) for mask in masks]
pixels = data[header_size + ncolors * 12:]
rows = []
for y in range(height):
    line = pixels[y * bytes_per_line:y * bytes_per_line + width * pixel_bytes]
    row = bytearray(b"\0")
    for x in range(width):
        value = int.from_bytes(line[x * pixel_bytes:(x + 1) * pixel_bytes], order)
        row += bytes(((value >> shift) & top) * 255 // top for shift, top in channels)
    rows.append(bytes(row))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
PYTHON
    rm -rf "$work"
}

shoot 1366x768 1 main-window-1366x768-100.png
shoot 1366x768 1.5 main-window-1366x768-150.png
shoot 1024x768 1 main-window-1024x768-100.png
