#!/usr/bin/python3
"""Shows that the docs check catches what it is there for: an engine change beyond a table's
tolerance, a committed table changed without redrawing its picture, a missing picture; and that
it lets through a change below the tolerance.

    test_make_figures.py SORVANTA_DOCDATA FIGURES_FOLDER
"""

import csv
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_figures import TOLERANCES  # noqa: E402


def shift_value(path, column, amount):
    """Adds amount to the first row's value in column, keeping the table's number format."""
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    index = rows[0].index(column)
    old = rows[1][index]
    decimals = len(old.split(".")[1]) if "." in old else 0
    rows[1][index] = f"{float(old) + amount:.{decimals}f}"
    with open(path, "w", newline="") as f:
        csv.writer(f, lineterminator="\n").writerows(rows)


def run_check(fresh, figures):
    command = [sys.executable, os.path.join(HERE, "make_figures.py"), "--check", "--fresh", fresh, "--figures", figures]
    return subprocess.run(command, capture_output=True, text=True).returncode


def main():
    tool, committed = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        computed = os.path.join(work, "computed")
        subprocess.run([tool, computed], check=True)

        # (what happens, change to the fresh tables or the committed folder, check must pass)
        cases = [
            ("nothing changed", None, True),
            ("a delay moves by half its tolerance",
             lambda fresh, figs: shift_value(os.path.join(fresh, "delay-sweep.csv"), "left_ms",
                                             0.5 * TOLERANCES["delay-sweep.csv"]["left_ms"]), True),
            ("a delay moves by twice its tolerance",
             lambda fresh, figs: shift_value(os.path.join(fresh, "delay-sweep.csv"), "left_ms",
                                             2 * TOLERANCES["delay-sweep.csv"]["left_ms"]), False),
            ("a wet response moves by 0.05 dB",
             lambda fresh, figs: shift_value(os.path.join(fresh, "path-response.csv"), "wet_db", 0.05), False),
            ("a stereo correlation moves by 0.01",
             lambda fresh, figs: shift_value(os.path.join(fresh, "stereo-correlation.csv"), "correlation", 0.01),
             False),
            ("a committed table's bytes changed without redrawing",
             lambda fresh, figs: shift_value(os.path.join(figs, "data", "stereo-goniometer.csv"), "left", 0.00001),
             False),
            ("a picture is missing",
             lambda fresh, figs: os.remove(os.path.join(figs, "stereo-image.png")), False),
        ]
        for name, change, should_pass in cases:
            fresh = os.path.join(work, "fresh")
            figures = os.path.join(work, "figures")
            for folder in (fresh, figures):
                shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(computed, fresh)
            shutil.copytree(committed, figures)
            if change:
                change(fresh, figures)
            passed = run_check(fresh, figures) == 0
            if passed != should_pass:
                failures.append(f"{name}: the check {'passed' if passed else 'failed'}")

    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
