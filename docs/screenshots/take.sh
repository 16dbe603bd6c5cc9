#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of kktprog's main window under Xvfb for the screen sizes and
# scales it must fit: 1366x768 at 100 % and 150 % (QT_SCALE_FACTOR), 1024x768 at
# 100 % (-dpi 96: Qt takes its scale from the screen resolution). Needs xvfb and x11-apps (xwd).
#
#   docs/screenshots/take.sh BUILD_DIR
set -eu
build=${1:?build directory}
here=$(cd "$(dirname "$0")" && pwd)

shoot() { # size scale name
    work=$(mktemp -d)
    cp "$build/bin/kktprog" "$work/"
    display=:$((($$ % 300) + 700))
    Xvfb "$display" -screen 0 "${1}x24" -dpi 96 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    DISPLAY=$display QT_SCALE_FACTOR=$2 "$work/kktprog" >/dev/null 2>&1 &
    program=$!
    sleep 4
    DISPLAY=$display xwd -root -silent >"$work/screen.xwd"
    kill "$program" "$xvfb"
    wait "$program" "$xvfb" 2>/dev/null || true
    python3 - "$work/screen.xwd" "$here/$3" <<'PYTHON'
# An xwd dump of a 24/32-bit TrueColor screen as a PNG, with the standard library only.
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
header_size, width, height = header[0], header[4], header[5]
bits_per_pixel, bytes_per_line, ncolors = header[11], header[12], header[19]
byte_order = header[7]
pixels = data[header_size + ncolors * 12:]
rows = []
for y in range(height):
    line = pixels[y * bytes_per_line:(y * bytes_per_line) + width * 4]
    row = bytearray(b"\0")
    for x in range(width):
        b0, b1, b2, _ = line[4 * x:4 * x + 4]
        row += bytes((b2, b1, b0)) if byte_order == 0 else bytes((b1, b2, line[4 * x + 3]))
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
