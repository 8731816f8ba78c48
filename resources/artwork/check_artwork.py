#!/usr/bin/python3
"""Checks the generated pictures against what the editor's drawing code needs.

    /usr/bin/python3 check_artwork.py [IMAGE_FOLDER]

Prints one line per failed check and exits with status 1 if any failed.
"""

import os
import sys

from PIL import Image

# name: (width, height, kind); kind is "palette", "rgba" or "grey-jpeg".
PICTURES = {
    "logoImage.png": (1000, 213, "palette"),
    "panelTexture.jpg": (200, 200, "grey-jpeg"),
    "screenBezel.png": (1000, 1000, "rgba"),
    "powerOffIcon.png": (100, 100, "palette"),
    "powerOnIcon.png": (100, 100, "palette"),
    "modelVoiceStrip.png": (1280, 320, "rgba"),
    "knobBody.png": (300, 300, "palette"),
    "knobRing.png": (300, 300, "palette"),
    "roundButtonOff.png": (200, 200, "palette"),
    "roundButtonOn.png": (200, 200, "palette"),
    "pillButtonOff.png": (400, 200, "palette"),
    "pillButtonOn.png": (400, 200, "palette"),
    "largePillButtonOff.png": (400, 200, "palette"),
    "largePillButtonOn.png": (400, 200, "palette"),
    "pluginIcon220.png": (220, 220, "rgba"),
    "pluginIcon1024.png": (1024, 1024, "rgba"),
}

VOICE_CENTRES = (
    ((122, 160), (196, 160)),
    ((160, 119), (122, 181), (196, 181)),
    ((160, 116), (116, 160), (204, 160), (160, 204)),
    ((160, 111), (116, 134), (203, 134), (116, 184), (203, 184), (160, 208)),
)

failures = []


def fail(name, message):
    failures.append(f"{name}: {message}")


def check_format(name, img, width, height, kind):
    if img.size != (width, height):
        fail(name, f"size {img.size[0]}x{img.size[1]}, expected {width}x{height}")
    if kind == "palette":
        if img.format != "PNG" or img.mode != "P":
            fail(name, f"expected an 8-bit palette PNG, got {img.format} {img.mode}")
        elif "transparency" not in img.info:
            fail(name, "palette PNG without a transparency chunk")
    elif kind == "rgba":
        if img.format != "PNG" or img.mode != "RGBA":
            fail(name, f"expected an RGBA PNG, got {img.format} {img.mode}")
    elif kind == "grey-jpeg":
        if img.format != "JPEG" or img.mode != "L":
            fail(name, f"expected a greyscale JPEG, got {img.format} {img.mode}")


def check_corners(name, rgba):
    w, h = rgba.size
    px = rgba.load()
    for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        if px[x, y][3] != 0:
            fail(name, f"corner ({x}, {y}) is not transparent (alpha {px[x, y][3]})")


def blobs(px, x0, x1, height):
    """8-connected groups of pixels with alpha > 0 in columns x0..x1-1."""
    seen = set()
    groups = []
    for y in range(height):
        for x in range(x0, x1):
            if (x, y) in seen or px[x, y][3] == 0:
                continue
            seen.add((x, y))
            stack, group = [(x, y)], []
            while stack:
                cx, cy = stack.pop()
                group.append((cx, cy))
                for nx in (cx - 1, cx, cx + 1):
                    for ny in (cy - 1, cy, cy + 1):
                        if x0 <= nx < x1 and 0 <= ny < height and (nx, ny) not in seen \
                                and px[nx, ny][3] > 0:
                            seen.add((nx, ny))
                            stack.append((nx, ny))
            groups.append(group)
    return groups


def check_voice_strip(name, rgba):
    px = rgba.load()
    w, h = rgba.size
    top = max(px[x, y][3] for x in range(w) for y in range(h))
    if top > 251:
        fail(name, f"alpha reaches {top}, must stay at or below 251")
    frame = h
    for k, centres in enumerate(VOICE_CENTRES):
        groups = blobs(px, k * frame, (k + 1) * frame, h)
        if len(groups) != len(centres):
            fail(name, f"frame {k} has {len(groups)} markers, expected {len(centres)}")
            continue
        found = []
        for g in groups:
            total = sum(px[x, y][3] for x, y in g)
            cx = sum(px[x, y][3] * x for x, y in g) / total - k * frame
            cy = sum(px[x, y][3] * y for x, y in g) / total
            found.append((cx, cy))
            across = max(x for x, _ in g) - min(x for x, _ in g) + 1
            if not 38 <= across <= 56:
                fail(name, f"frame {k} marker at ({cx:.1f}, {cy:.1f}) is {across} px across")
            mean = [sum(px[x, y][3] * px[x, y][i] for x, y in g) / total for i in range(3)]
            lo, hi = (64, 144, 224), (95, 159, 255)
            if not all(lo[i] <= mean[i] <= hi[i] for i in range(3)):
                fail(name, f"frame {k} marker colour {tuple(round(v) for v in mean)} out of range")
        for ex, ey in centres:
            best = min(found, key=lambda c: (c[0] - ex) ** 2 + (c[1] - ey) ** 2)
            if abs(best[0] - ex) > 1.5 or abs(best[1] - ey) > 1.5:
                fail(name, f"frame {k}: no marker centred at ({ex}, {ey}); nearest "
                           f"({best[0]:.2f}, {best[1]:.2f})")


def check_pill_seam(name, rgba):
    px = rgba.load()
    h = rgba.size[1]
    for x in (199, 201):
        for y in range(h):
            if px[x, y] != px[200, y]:
                fail(name, f"column {x} differs from column 200 at row {y}: "
                           f"{px[x, y]} vs {px[200, y]}")
                return


def check_knob_body(name, rgba):
    px = rgba.load()
    w, h = rgba.size
    opaque = sum(1 for x in range(w) for y in range(h) if px[x, y][3] == 255)
    if opaque:
        fail(name, f"{opaque} fully opaque pixels; the cap must stay translucent")
    r, g, b, a = px[w // 2, h // 2]
    if not (38 <= min(r, g, b) and max(r, g, b) <= 56 and 195 <= a <= 212):
        fail(name, f"cap centre is {(r, g, b, a)}, expected grey 42-51 at alpha about 204")
    if px[w // 2, 2][3] or px[w // 2, h - 3][3]:
        fail(name, "ground above or below the knob is not transparent")


def check_texture(name, img):
    w, h = img.size
    px = img.load()
    mean = sum(px[x, y] for x in range(w) for y in range(h)) / (w * h)
    if not 46 <= mean <= 52:
        fail(name, f"mean level {mean:.1f}, expected about 49")

    def step(pairs):
        return sum(abs(px[a] - px[b]) for a, b in pairs) / len(pairs)

    inner = step([((x, y), (x + 1, y)) for x in range(w - 1) for y in range(h)])
    seam_x = step([((w - 1, y), (0, y)) for y in range(h)])
    seam_y = step([((x, h - 1), (x, 0)) for x in range(w)])
    if max(seam_x, seam_y) > 1.35 * inner:
        fail(name, f"not tileable: steps across the wrap {seam_x:.2f}/{seam_y:.2f} "
                   f"vs {inner:.2f} inside")


def check_power_icon(name, rgba, colour):
    px = rgba.load()
    w, h = rgba.size
    solid = [px[x, y][:3] for x in range(w) for y in range(h) if px[x, y][3] == 255]
    if len(solid) < 300:
        fail(name, f"only {len(solid)} opaque pixels in the symbol")
        return
    off = [c for c in solid if max(abs(c[i] - colour[i]) for i in range(3)) > 3]
    if len(off) > len(solid) // 50:
        fail(name, f"{len(off)} opaque pixels differ from #{bytes(colour).hex().upper()}")
    centre = px[w // 2, int(h * 0.62)][3]
    if centre:
        fail(name, "the middle of the symbol is not transparent")


def check_bezel(name, rgba):
    px = rgba.load()
    c = rgba.size[0] // 2
    r, g, b, a = px[c, c]
    if not (a == 255 and 15 <= r <= 30 and 30 <= g <= 52 and 52 <= b <= 85):
        fail(name, f"disc centre {(r, g, b, a)} is not the opaque navy glass")
    for radius in (300, 380, 425, 460):
        for x, y in ((c + radius, c), (c - radius, c), (c, c + radius), (c, c - radius)):
            if px[x, y][3] != 255:
                fail(name, f"not opaque at ({x}, {y}) inside the bezel")
                return
    ring = [px[c + dx, c][:3] for dx in range(400, 455)] + [px[c - dx, c][:3] for dx in range(400, 455)]
    mean = [sum(p[i] for p in ring) / len(ring) for i in range(3)]
    if max(abs(mean[i] - (135, 192, 247)[i]) for i in range(3)) > 30:
        fail(name, f"ring colour {tuple(round(v) for v in mean)} is far from light blue")


def check_logo(name, rgba):
    px = rgba.load()
    w, h = rgba.size
    cols = [x for x in range(w) if any(px[x, y][3] > 40 for y in range(h))]
    rows = [y for y in range(h) if any(px[x, y][3] > 40 for x in range(w))]
    if not cols or (rows[-1] - rows[0]) < h * 0.7 or (cols[-1] - cols[0]) < w * 0.7:
        fail(name, "the visible logo does not fill its picture")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "images")
    for name, (width, height, kind) in PICTURES.items():
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            fail(name, "missing")
            continue
        img = Image.open(path)
        img.load()
        check_format(name, img, width, height, kind)
        if kind == "grey-jpeg":
            check_texture(name, img)
            continue
        rgba = img.convert("RGBA")
        check_corners(name, rgba)
        base = os.path.splitext(name)[0]
        if base == "modelVoiceStrip":
            check_voice_strip(name, rgba)
        elif base.endswith(("PillButtonOff", "PillButtonOn")) or base.startswith("pill"):
            check_pill_seam(name, rgba)
        elif base == "knobBody":
            check_knob_body(name, rgba)
        elif base == "powerOffIcon":
            check_power_icon(name, rgba, (0xAA, 0xAC, 0xB1))
        elif base == "powerOnIcon":
            check_power_icon(name, rgba, (0x96, 0xCD, 0xFF))
        elif base == "screenBezel":
            check_bezel(name, rgba)
        elif base == "logoImage":
            check_logo(name, rgba)
    for line in failures:
        print("FAIL", line)
    print(f"{len(PICTURES) - len({f.split(':')[0] for f in failures})} passed, "
          f"{len({f.split(':')[0] for f in failures})} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
