#!/usr/bin/python3
"""Draws the user guide's pictures from the tables sorvanta-docdata writes.

Each picture is a light card with dark text, so it reads the same on a light or a dark page;
the line colours are a palette that stays apart for colour-blind readers. Run through
make_figures.py, which decides what needs drawing and stamps each picture with its sources.
"""

import csv
import os
from collections import defaultdict

MODELS = ("J60", "CEX", "CLONE", "DIMD")
CARD = "#f4f4f1"
INK = "#222222"
GRID = "#c9c9c4"
BLUE, ORANGE, GREEN, PINK, VERMILION, SKY = "#0072B2", "#E69F00", "#009E73", "#CC79A7", "#D55E00", "#56B4E9"
MODEL_COLOURS = dict(zip(MODELS, (BLUE, VERMILION, GREEN, PINK)))


def _pyplot():
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    plt.rcParams.update({
        "figure.facecolor": CARD, "axes.facecolor": CARD, "savefig.facecolor": CARD,
        "text.color": INK, "axes.labelcolor": INK, "axes.edgecolor": INK,
        "xtick.color": INK, "ytick.color": INK, "axes.titleweight": "bold",
        "grid.color": GRID, "grid.linewidth": 0.6, "axes.grid": True,
        "font.size": 10, "legend.frameon": False,
    })
    return plt


def _rows(folder, name):
    with open(os.path.join(folder, name), newline="") as f:
        return list(csv.DictReader(f))


def _save(fig, path, metadata):
    fig.savefig(path, dpi=110, metadata=metadata, bbox_inches="tight", pad_inches=0.15)
    import matplotlib.pyplot as plt
    plt.close(fig)


def draw_delay_sweep(folder, path, metadata):
    plt = _pyplot()
    series = defaultdict(lambda: ([], [], []))
    for r in _rows(folder, "delay-sweep.csv"):
        t, left, right = series[(r["model"], r["depth_percent"])]
        t.append(float(r["time_s"]))
        left.append(float(r["left_ms"]))
        right.append(float(r["right_ms"]))

    fig, axes = plt.subplots(2, 2, figsize=(9, 6.2), sharex=True, layout="constrained")
    for ax, model in zip(axes.flat, MODELS):
        for depth, colour in (("25", SKY), ("50", BLUE), ("100", VERMILION)):
            t, left, right = series[(model, depth)]
            ax.plot(t, left, color=colour, lw=1.8, label=f"depth {depth} %, left")
            ax.plot(t, right, color=colour, lw=1.2, ls="--", label=f"depth {depth} %, right")
        ax.set_title(model)
        ax.set_ylabel("delay (ms)")
    for ax in axes[1]:
        ax.set_xlabel("time (s)")
    handles, labels = axes[0][0].get_legend_handles_labels()
    fig.legend(handles, labels, loc="upper center", bbox_to_anchor=(0.5, 0.0), ncol=3, fontsize=9)
    fig.suptitle("Delay time over two LFO cycles at SPEED 0.70 Hz (left channel solid, right dashed)")
    _save(fig, path, metadata)


def draw_voicing_sweep(folder, path, metadata):
    plt = _pyplot()
    series = defaultdict(lambda: ([], []))
    for r in _rows(folder, "voicing-sweep.csv"):
        t, left = series[(r["model"], r["voice"])]
        t.append(float(r["time_s"]))
        left.append(float(r["left_ms"]))
    summary = {(r["model"], r["voice"]): r for r in _rows(folder, "voicings.csv")}

    models = [m for m in MODELS if any(key[0] == m for key in series)]
    fig, axes = plt.subplots(1, len(models), figsize=(9, 3.6), sharey=True, layout="constrained")
    colours = (BLUE, VERMILION, GREEN, ORANGE)
    for ax, model in zip(axes, models):
        voices = sorted(v for (m, v) in series if m == model)
        for voice, colour in zip(voices, colours):
            t, left = series[(model, voice)]
            s = summary[(model, voice)]
            ax.plot(t, left, color=colour, lw=1.6,
                    label=f"voice {voice}: {float(s['min_ms']):.1f} to {float(s['max_ms']):.1f} ms,"
                          f" correlation {float(s['correlation']):.2f}")
        ax.set_title(model)
        ax.set_xlabel("time (s)")
        ax.legend(loc="upper center", bbox_to_anchor=(0.5, -0.22), fontsize=8)
    axes[0].set_ylabel("left delay (ms)")
    fig.suptitle("The voicings at depth 50 %, 0.70 Hz: the left channel's delay over two LFO cycles")
    _save(fig, path, metadata)


def draw_path_response(folder, path, metadata):
    plt = _pyplot()
    curves = defaultdict(lambda: ([], [], []))
    delays = {}
    for r in _rows(folder, "path-response.csv"):
        f, dry, wet = curves[(r["model"], r["voicing"])]
        f.append(float(r["frequency_hz"]))
        dry.append(float(r["dry_db"]))
        wet.append(float(r["wet_db"]))
        delays[r["model"]] = float(r["delay_ms"])

    fig, axes = plt.subplots(2, 2, figsize=(9, 6.2), sharex=True, sharey=True, layout="constrained")
    for ax, model in zip(axes.flat, MODELS):
        for voicing, style in (("standard", "-"), ("vintage", "--")):
            f, dry, wet = curves[(model, voicing)]
            ax.semilogx(f, dry, color=BLUE, ls=style, lw=1.6, label=f"dry path, {voicing}")
            ax.semilogx(f, wet, color=VERMILION, ls=style, lw=1.6, label=f"wet path, {voicing}")
        ax.set_title(f"{model}  (wet delay {delays[model]:.2f} ms)")
        ax.set_xlim(20, 20000)
        ax.set_ylim(-36, 9)
        ax.set_ylabel("level (dB)")
    for ax in axes[1]:
        ax.set_xlabel("frequency (Hz)")
    handles, labels = axes[0][0].get_legend_handles_labels()
    fig.legend(handles, labels, loc="upper center", bbox_to_anchor=(0.5, 0.0), ncol=4, fontsize=9)
    fig.suptitle("Dry and wet paths at depth 0: standard (solid) and vintage (dashed) voicing")
    _save(fig, path, metadata)


def draw_chord_spectrogram(folder, path, metadata):
    """The level of each partial of the dry chord, then for each model how much louder or quieter
    each partial comes out than it went in: the moving comb of dry and delayed sound."""
    plt = _pyplot()
    import numpy as np
    rows = _rows(folder, "chord-spectrogram.csv")
    bands = [c for c in rows[0].keys() if c.startswith("hz_")]
    centres = np.array([float(c[3:]) for c in bands])
    # One strip per partial, bounded half-way (on the log scale) to its neighbours.
    edges = np.concatenate(([centres[0] ** 1.5 / centres[1] ** 0.5],
                            np.sqrt(centres[:-1] * centres[1:]),
                            [centres[-1] ** 1.5 / centres[-2] ** 0.5]))
    frames = defaultdict(list)
    for r in rows:
        frames[r["model"]].append((float(r["time_s"]), [float(r[c]) for c in bands]))

    def grid(name):
        times = np.array([t for t, _ in frames[name]])
        step = times[1] - times[0]
        return (np.concatenate((times - step / 2, [times[-1] + step / 2])),
                np.array([v for _, v in frames[name]]).T)

    def frequency_axis(ax):
        ax.set_yscale("log")
        ax.set_ylim(edges[0], edges[-1])
        ax.set_yticks([150, 300, 600, 1200, 2400])
        ax.set_yticklabels(["150", "300", "600", "1.2k", "2.4k"])
        ax.minorticks_off()
        ax.grid(False)
        ax.set_ylabel("partial (Hz)")

    fig, axes = plt.subplots(5, 1, figsize=(9, 12), sharex=True, layout="constrained")
    time_edges, dry = grid("input")
    level = axes[0].pcolormesh(time_edges, edges, dry, cmap="magma", vmin=-55, vmax=-25, shading="flat")
    frequency_axis(axes[0])
    axes[0].set_title("the dry chord: level of each partial (dB re full-scale sine)")
    fig.colorbar(level, ax=axes[0], pad=0.01, label="dB")

    change = None
    for ax, model in zip(axes[1:], MODELS):
        time_edges, wet = grid(model)
        change = ax.pcolormesh(time_edges, edges, wet - dry, cmap="RdBu_r", vmin=-12, vmax=12, shading="flat")
        frequency_axis(ax)
        ax.set_title(f"{model}: level out minus level in, depth 50 %, 0.70 Hz")
    fig.colorbar(change, ax=list(axes[1:]), shrink=0.6, pad=0.01, label="change of level (dB)")
    axes[-1].set_xlabel("time (s)")
    fig.suptitle("A sustained C major 7 chord through each model (left output)")
    _save(fig, path, metadata)


def draw_stereo_image(folder, path, metadata):
    plt = _pyplot()
    import numpy as np
    points = defaultdict(lambda: ([], []))
    for r in _rows(folder, "stereo-goniometer.csv"):
        points[r["model"]][0].append(float(r["left"]))
        points[r["model"]][1].append(float(r["right"]))
    correlation = defaultdict(lambda: ([], []))
    for r in _rows(folder, "stereo-correlation.csv"):
        correlation[r["model"]][0].append(float(r["time_s"]))
        correlation[r["model"]][1].append(float(r["correlation"]))

    fig = plt.figure(figsize=(9, 6.2), layout="constrained")
    grid = fig.add_gridspec(2, 4, height_ratios=(1, 0.85))
    limit = 0.35
    for i, model in enumerate(MODELS):
        ax = fig.add_subplot(grid[0, i])
        left, right = (np.array(v) for v in points[model])
        # Goniometer: mono lies on the vertical, the left channel leans up-left.
        ax.scatter((right - left) / np.sqrt(2), (left + right) / np.sqrt(2), s=2, color=MODEL_COLOURS[model],
                   alpha=0.6, linewidths=0, rasterized=True)
        ax.plot([-limit, limit], [-limit, limit], color=GRID, lw=0.8)
        ax.plot([-limit, limit], [limit, -limit], color=GRID, lw=0.8)
        ax.set_xlim(-limit, limit)
        ax.set_ylim(-limit, limit)
        ax.set_aspect("equal")
        ax.set_xticks([])
        ax.set_yticks([])
        ax.grid(False)
        ax.text(0.03, 0.97, "L", transform=ax.transAxes, va="top", ha="left", fontsize=8)
        ax.text(0.97, 0.97, "R", transform=ax.transAxes, va="top", ha="right", fontsize=8)
        ax.set_title(model)
        ax.set_xlabel("side  (R - L) / \u221a2")
        if i == 0:
            ax.set_ylabel("mid  (L + R) / \u221a2")

    ax = fig.add_subplot(grid[1, :])
    for model in MODELS:
        t, c = correlation[model]
        ax.plot(t, c, color=MODEL_COLOURS[model], lw=1.6, label=model)
    ax.set_ylim(-1.05, 1.05)
    ax.set_xlabel("time (s)")
    ax.set_ylabel("L/R correlation")
    ax.axhline(0, color=INK, lw=0.6)
    ax.legend(loc="lower right", ncol=4)
    fig.suptitle("Stereo image of a mono chord, depth 50 %, 0.70 Hz: goniometer and 50 ms correlation")
    _save(fig, path, metadata)


# picture: (tables it shows, drawing function)
FIGURES = {
    "delay-sweep.png": (["delay-sweep.csv"], draw_delay_sweep),
    "path-response.png": (["path-response.csv"], draw_path_response),
    "chord-spectrogram.png": (["chord-spectrogram.csv"], draw_chord_spectrogram),
    "stereo-image.png": (["stereo-goniometer.csv", "stereo-correlation.csv"], draw_stereo_image),
    "voicing-sweep.png": (["voicing-sweep.csv", "voicings.csv"], draw_voicing_sweep),
}
