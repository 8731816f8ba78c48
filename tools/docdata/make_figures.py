#!/usr/bin/python3
"""Regenerates or checks the user guide's pictures (docs/figures/) from the engine.

    make_figures.py --tool SORVANTA_DOCDATA --figures FOLDER [--check] [--redraw]
    make_figures.py --fresh TABLE_FOLDER --figures FOLDER --check   (tables already computed)

The tool computes every table fresh from the processor and engine. A committed table is
replaced only when a value moved beyond its tolerance (so a machine whose maths library rounds
the last bit differently does not rewrite the data); a picture is redrawn when its stamp, a hash
of the tables it shows and of draw_figures.py, no longer matches (or always, with --redraw).

--check changes nothing: it fails when a table moved beyond its tolerance, or a picture is
missing or was not drawn from the committed tables by the committed drawing code. It needs no
plotting library, so the comparison never depends on the installed matplotlib.

Why tolerances rather than identical bytes: the processor's output is bit-exact for one build
on one machine, but the maths library picks per processor between FMA and plain variants of
tanh, log, sin and pow, which may round the last bit differently; and the picture bytes depend
on the matplotlib version. The tolerances below are 5 to 20 units of each table's last printed
digit, far above that: with the library's FMA and AVX2 variants switched off
(GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA, which changes tanh, log and sin in the last bit),
every table still comes out byte-identical. They are also far below what a change to the sound
moves: making one model's standard filter capacitors 1 % larger moves its wet response above
7 kHz, its stereo picture and its chord levels beyond their tolerances; so would a gain change
of 0.02 dB or a delay law moved by a microsecond.
"""

import argparse
import csv
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import draw_figures  # noqa: E402  (matplotlib itself is imported only when drawing)

# Largest allowed absolute difference per numeric column; every other cell must match exactly.
TOLERANCES = {
    "delay-sweep.csv": {"time_s": 1e-9, "left_ms": 1e-3, "right_ms": 1e-3},
    "path-response.csv": {"frequency_hz": 1e-9, "delay_ms": 1e-3, "dry_db": 0.01, "wet_db": 0.01},
    "chord-spectrogram.csv": {"time_s": 1e-9, "*": 0.05},  # every band level, in dB
    "stereo-goniometer.csv": {"left": 1e-4, "right": 1e-4},
    "stereo-correlation.csv": {"time_s": 1e-9, "correlation": 2e-3},
    "voicing-sweep.csv": {"time_s": 1e-9, "left_ms": 1e-3, "right_ms": 1e-3},
    "voicings.csv": {"min_ms": 1e-3, "max_ms": 1e-3, "centre_ms": 1e-3, "correlation": 5e-3},
}

STAMP_KEY = "Source"


def read_table(path):
    with open(path, newline="") as f:
        return list(csv.reader(f))


def compare_tables(name, committed, fresh):
    """Returns a list of differences beyond tolerance (at most a few, then a count)."""
    if not committed or committed[0] != fresh[0]:
        return [f"{name}: the columns changed"]
    if len(committed) != len(fresh):
        return [f"{name}: {len(fresh) - 1} rows, the committed table has {len(committed) - 1}"]
    header = committed[0]
    limits = TOLERANCES[name]
    problems = []
    for row_number, (old_row, new_row) in enumerate(zip(committed[1:], fresh[1:]), start=2):
        for column, old, new in zip(header, old_row, new_row):
            limit = limits.get(column, limits.get("*") if column.startswith("hz_") else None)
            if limit is None:
                if old != new:
                    problems.append(f"{name} line {row_number}: {column} is {new}, committed {old}")
                continue
            difference = abs(float(old) - float(new))
            if not difference <= limit:
                problems.append(f"{name} line {row_number}: {column} is {new}, committed {old}"
                                f" (tolerance {limit})")
    if len(problems) > 5:
        problems = problems[:5] + [f"{name}: ... {len(problems) - 5} more"]
    return problems


def stamp(figures_folder, tables):
    digest = hashlib.sha256()
    with open(os.path.join(HERE, "draw_figures.py"), "rb") as f:
        digest.update(f.read())
    for name in tables:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(figures_folder, "data", name), "rb") as f:
            digest.update(f.read())
    return digest.hexdigest()


def picture_stamp(path):
    from PIL import Image
    try:
        with Image.open(path) as image:
            return image.text.get(STAMP_KEY)
    except (OSError, ValueError):
        return None


def run_tool(tool, folder):
    result = subprocess.run([tool, folder], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{tool} failed: {result.stderr.strip()}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--tool", help="sorvanta-docdata, run to compute the tables")
    source.add_argument("--fresh", help="a folder of tables the tool has already computed")
    parser.add_argument("--figures", required=True)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--redraw", action="store_true")
    args = parser.parse_args()

    data_folder = os.path.join(args.figures, "data")
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        fresh_folder = args.fresh or scratch
        if args.tool:
            run_tool(args.tool, fresh_folder)
        for name in TOLERANCES:
            fresh_path = os.path.join(fresh_folder, name)
            committed_path = os.path.join(data_folder, name)
            fresh = read_table(fresh_path)
            differences = (compare_tables(name, read_table(committed_path), fresh)
                           if os.path.exists(committed_path) else [f"{name}: missing"])
            if differences and not args.check:
                os.makedirs(data_folder, exist_ok=True)
                shutil.copyfile(fresh_path, committed_path)
                print(f"updated {committed_path}")
            else:
                problems += differences

    for picture, (tables, draw) in draw_figures.FIGURES.items():
        path = os.path.join(args.figures, picture)
        expected = stamp(args.figures, tables)
        if picture_stamp(path) == expected and not args.redraw:
            continue
        if args.check:
            problems.append(f"{picture}: missing or not drawn from the committed data and drawing code"
                            " (run scripts/make-docs.sh)")
            continue
        draw(data_folder, path, {STAMP_KEY: expected})
        print(f"drew {path}")

    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
