#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""compare_xls_import.py REFERENCE CHANGED [ROUNDS [RUNS]]: runs two builds of
bench_xls_import in turn, ROUNDS times (default 15) with RUNS imports each
(default 3), and prints the medians, the best times and their ratio, with the
machine's load before and after."""

import os
import statistics
import subprocess
import sys


def times_of(program, runs):
    output = subprocess.run([program, str(runs)], check=True, capture_output=True,
                            text=True).stdout
    return [float(line) for line in output.splitlines() if line and not line.startswith("#")]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    programs = sys.argv[1:3]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    print("load before: %.2f %.2f %.2f" % os.getloadavg())
    times = {program: [] for program in programs}
    for _ in range(rounds):
        for program in programs:
            times[program].extend(times_of(program, runs))
    print("load after:  %.2f %.2f %.2f" % os.getloadavg())
    medians = {}
    for name, program in zip(("reference", "changed"), programs):
        medians[program] = statistics.median(times[program])
        print("%-9s median %7.2f ms  best %7.2f ms  (%d imports)  %s"
              % (name, medians[program], min(times[program]), len(times[program]), program))
    reference, changed = programs
    print("ratio changed / reference: %.2f (median), %.2f (best)"
          % (medians[changed] / medians[reference], min(times[changed]) / min(times[reference])))


if __name__ == "__main__":
    main()
