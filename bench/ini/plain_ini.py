# SPDX-License-Identifier: GPL-3.0-or-later
"""A plain Python ini reader and writer, the yardstick for bench_ini_files.

    plain_ini.py load FILE        prints the ms taken to read FILE into a dict
    plain_ini.py save FILE OUT    reads FILE, then prints the ms taken to write
                                  it to OUT safely (write, fsync, rename)

Names are matched without case as the program does, so they are upper-cased.
"""
import os
import sys
import time


def load(path):
    sections = {}
    current = None
    with open(path, "rb") as handle:
        text = handle.read().decode("cp1251")
    for line in text.splitlines():
        line = line.strip()
        if not line or line[0] == ";":
            continue
        if line[0] == "[" and line[-1] == "]":
            current = sections.setdefault(line[1:-1].strip().upper(), {})
        elif current is not None:
            key, _, value = line.partition("=")
            current.setdefault(key.strip().upper(), value.strip())
    return sections


def save(sections, out):
    lines = []
    for name, keys in sections.items():
        lines.append("[%s]" % name)
        lines.extend("%s=%s" % item for item in keys.items())
        lines.append("")
    data = ("\r\n".join(lines) + "\r\n").encode("cp1251")
    temporary = out + ".tmp"
    with open(temporary, "wb") as handle:
        handle.write(data)
        handle.flush()
        os.fsync(handle.fileno())
    os.replace(temporary, out)


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "load":
        start = time.perf_counter()
        load(path)
    else:
        sections = load(path)
        start = time.perf_counter()
        save(sections, sys.argv[3])
    print((time.perf_counter() - start) * 1000)


main()
