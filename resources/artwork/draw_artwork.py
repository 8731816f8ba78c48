#!/usr/bin/python3
"""Draws every picture of the Sorvanta editor into one folder.

    /usr/bin/python3 draw_artwork.py OUTPUT_FOLDER

All shapes are described by signed distance fields (negative inside, in output
pixels) that are evaluated on a supersampled grid, composited in premultiplied
float RGBA and box-filtered down, which gives clean anti-aliased edges. Glows
and shadows are smooth functions of the same distances, so no blur is needed
for them. Random textures use fixed seeds: running the program twice writes
the same bytes.

Palette pictures are reduced to 256 colours with Pillow's libimagequant
quantiser and saved with a transparency chunk.
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

F32 = np.float32

# Brand colours (RGB).
LIGHT_BLUE = (0x96, 0xCD, 0xFF)
ICON_GREY = (0xAA, 0xAC, 0xB1)
BEZEL_BLUE = (135, 192, 247)

FONT_DIR = "/usr/share/fonts/opentype/league-spartan"
WORDMARK_FONT = os.path.join(FONT_DIR, "LeagueSpartan-Bold.otf")


# ---------------------------------------------------------------------------
# Canvas and helpers
# ---------------------------------------------------------------------------

class Canvas:
    """Supersampled premultiplied RGBA canvas; coordinates are output pixels.

    Pixel (i, j) of the output covers [i, i + 1) x [j, j + 1), so the centre
    of a W x W picture is at (W / 2, W / 2).
    """

    def __init__(self, width, height, ss):
        self.width, self.height, self.ss = width, height, ss
        xs = (np.arange(width * ss, dtype=F32) + F32(0.5)) / F32(ss)
        ys = (np.arange(height * ss, dtype=F32) + F32(0.5)) / F32(ss)
        self.X, self.Y = np.meshgrid(xs, ys)
        self.rgb = np.zeros((height * ss, width * ss, 3), F32)
        self.a = np.zeros((height * ss, width * ss), F32)

    def cover(self, d):
        """Coverage of a shape from its distance field, anti-aliased per sample."""
        return np.clip(F32(0.5) - d * F32(self.ss), 0.0, 1.0).astype(F32)

    def paint(self, alpha, colour):
        """Source-over: colour is an RGB triple or an (h, w, 3) array, 0..255."""
        alpha = np.asarray(alpha, F32)
        colour = np.asarray(colour, F32)
        self.rgb *= (F32(1) - alpha)[..., None]
        self.rgb += colour * alpha[..., None]
        self.a = alpha + self.a * (F32(1) - alpha)

    def erase(self, amount):
        """Destination-out: removes paint where amount is 1."""
        keep = F32(1) - np.asarray(amount, F32)
        self.rgb *= keep[..., None]
        self.a *= keep

    def pixels(self, max_alpha=255):
        """Box-filters down and returns straight (not premultiplied) RGBA uint8."""
        h, w, s = self.height, self.width, self.ss
        prem = self.rgb.reshape(h, s, w, s, 3).mean(axis=(1, 3))
        a = self.a.reshape(h, s, w, s).mean(axis=(1, 3))
        out = np.zeros((h, w, 4), np.uint8)
        a8 = np.clip(np.rint(a * 255.0), 0, max_alpha)
        seen = a8 > 0
        straight = prem[seen] / np.maximum(a[seen], 1e-6)[:, None]
        out[seen, :3] = np.clip(np.rint(straight), 0, 255)
        out[..., 3] = a8
        return out


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return (t * t * (3.0 - 2.0 * t)).astype(F32)


def mix(c0, c1, t):
    """Per-sample blend of two RGB triples by t (array)."""
    c0 = np.asarray(c0, F32)
    c1 = np.asarray(c1, F32)
    t = np.asarray(t, F32)[..., None]
    return c0 + (c1 - c0) * t


def sd_circle(X, Y, cx, cy, r):
    return np.hypot(X - cx, Y - cy) - F32(r)


def sd_ring(X, Y, cx, cy, r, width):
    return np.abs(np.hypot(X - cx, Y - cy) - F32(r)) - F32(width / 2.0)


def sd_round_box(X, Y, cx, cy, half_w, half_h, radius):
    qx = np.abs(X - cx) - F32(half_w - radius)
    qy = np.abs(Y - cy) - F32(half_h - radius)
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    inside = np.minimum(np.maximum(qx, qy), 0)
    return outside + inside - F32(radius)


def sd_segment(X, Y, ax, ay, bx, by, r):
    px, py = X - ax, Y - ay
    dx, dy = bx - ax, by - ay
    t = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0)
    return np.hypot(px - t * dx, py - t * dy) - F32(r)


def sd_stadium(X, Y, y_mid, x_left, x_right, r):
    """Horizontal stadium: a segment from x_left to x_right at y_mid, radius r.

    Between x_left and x_right the distance depends on Y only, so every column
    of the straight part of the shape is identical.
    """
    cx = np.clip(X, x_left, x_right)
    return np.hypot(X - cx, Y - y_mid) - F32(r)


def sd_arc(X, Y, cx, cy, r, gap_deg, width):
    """Ring of radius r with a gap centred on the top, with round ends."""
    dx, dy = X - cx, Y - cy
    ang = np.abs(np.arctan2(dx, -dy))           # 0 at the top
    half_gap = math.radians(gap_deg) / 2.0
    ring = np.abs(np.hypot(dx, dy) - F32(r))
    ex, ey = r * math.sin(half_gap), -r * math.cos(half_gap)
    end = np.hypot(np.abs(dx) - F32(ex), dy - F32(ey))
    return np.where(ang < half_gap, end, ring) - F32(width / 2.0)


def gauss_blur(a, sigma, wrap=False):
    """Gaussian blur by FFT; wrap=True blurs on the torus (tileable)."""
    pad = 0 if wrap else int(3 * sigma) + 2
    if pad:
        a = np.pad(a, pad)
    fy = np.fft.fftfreq(a.shape[0])[:, None]
    fx = np.fft.rfftfreq(a.shape[1])[None, :]
    kern = np.exp(-2.0 * (math.pi * sigma) ** 2 * (fx * fx + fy * fy))
    out = np.fft.irfft2(np.fft.rfft2(a) * kern, s=a.shape)
    if pad:
        out = out[pad:-pad, pad:-pad]
    return out.astype(F32)


def save_rgba(pix, path):
    Image.fromarray(pix, "RGBA").save(path, optimize=True)


def save_palette(pix, path):
    """8-bit indexed PNG whose palette carries alpha (written as a tRNS chunk)."""
    img = Image.fromarray(pix, "RGBA")
    pal = img.quantize(colors=256, method=Image.Quantize.LIBIMAGEQUANT,
                       dither=Image.Dither.FLOYDSTEINBERG)
    pal.save(path, optimize=True)


# ---------------------------------------------------------------------------
# Shared brand mark: slanted waves
# ---------------------------------------------------------------------------

WAVE_SLANT_DEG = 22.0       # the waves rise to the right
WAVE_OFFSETS = (-0.235, 0.0, 0.235)
WAVE_PHASES = (-0.5, 0.0, 0.5)   # each voice a little later than the one before
WAVE_AMPLITUDE = 0.085
WAVE_OMEGA = 2.0 * math.pi / 1.05


def sd_waves(X, Y, cx, cy, R, half_width, half_length, offsets=WAVE_OFFSETS,
             phases=WAVE_PHASES):
    """Distance to a set of parallel, slanted sine strokes with round ends.

    Lengths are in units of R. Each sample is projected onto the curve
    v = off + A sin(w u + phase) by a few Gauss-Newton steps on the curve
    parameter, clamped to the stroke's length, which gives true distances
    and clean round caps.
    """
    t = math.radians(WAVE_SLANT_DEG)
    c, s = math.cos(t), math.sin(t)
    x = (X - cx) / F32(R)
    y = (Y - cy) / F32(R)
    u = x * c - y * s                      # along the strokes (rising to the right)
    v = x * s + y * c                      # across
    A, w = F32(WAVE_AMPLITUDE), F32(WAVE_OMEGA)
    d = None
    for off, ph in zip(offsets, phases):
        p = np.clip(u, -half_length, half_length)
        for _ in range(5):
            f = F32(off) + A * np.sin(w * p + F32(ph))
            fp = A * w * np.cos(w * p + F32(ph))
            step = ((p - u) + (f - v) * fp) / (F32(1) + fp * fp)
            p = np.clip(p - step, -half_length, half_length)
        f = F32(off) + A * np.sin(w * p + F32(ph))
        dk = np.hypot(u - p, v - f)
        d = dk if d is None else np.minimum(d, dk)
    return (d - F32(half_width)) * F32(R)


# ---------------------------------------------------------------------------
# logoImage: emblem and word mark, dark grey, embossed, transparent ground
# ---------------------------------------------------------------------------

def draw_logo(path):
    W, H, ss = 1000, 213, 3
    cv = Canvas(W, H, ss)
    X, Y = cv.X, cv.Y

    # Emblem: an outer ring and an inner disc cut into three bands by two
    # slanted wave gaps.
    R = 98.0
    ecx, ecy = 9.0 + R, H / 2.0
    ring = sd_ring(X, Y, ecx, ecy, R - 8.0, 16.0)
    inner = sd_circle(X, Y, ecx, ecy, R - 25.0)
    gaps = sd_waves(X, Y, ecx, ecy, R - 25.0, 0.062, 3.0,
                    offsets=(-0.215, 0.215), phases=(-0.45, 0.45))
    emblem = np.minimum(ring, np.maximum(inner, -gaps))
    mask = cv.cover(emblem)

    # Word mark, League Spartan Bold, tracked out.
    size = 136 * ss
    font = ImageFont.truetype(WORDMARK_FONT, size)
    text = "SORVANTA"
    track = 0.075 * size
    advance = [font.getlength(text[:i]) + i * track for i in range(len(text) + 1)]
    width = advance[-1] - track
    left, top, _, bottom = font.getbbox("H")
    x0 = (ecx + R + 38.0) * ss
    y0 = ecy * ss - (top + bottom) / 2.0
    layer = Image.new("L", (W * ss, H * ss), 0)
    draw = ImageDraw.Draw(layer)
    for i, ch in enumerate(text):
        draw.text((x0 + advance[i], y0), ch, font=font, fill=255)
    text_right = (x0 + width) / ss
    if text_right > W - 8:
        raise SystemExit(f"word mark too wide ({text_right:.1f} px)")
    mask = np.maximum(mask, np.asarray(layer, F32) / F32(255))

    # Emboss: a blurred copy of the shape gives edge normals; light from the
    # top left lifts the upper edges and darkens the lower ones.
    soft = gauss_blur(mask, 2.6 * ss)
    gy, gx = np.gradient(soft)
    peak = 1.0 / (math.sqrt(2.0 * math.pi) * 2.6 * ss)
    light = (gy * 0.93 + gx * 0.37) / F32(peak)
    light = np.clip(light, -1.0, 1.0)
    base = np.asarray((48, 50, 54), F32)
    hi = np.asarray((150, 154, 160), F32)
    lo = np.asarray((16, 17, 19), F32)
    face = np.where((light > 0)[..., None], mix(base, hi, light), mix(base, lo, -light))
    # A faint vertical sheen across the face.
    sheen = (F32(1) - (Y / F32(H))) * F32(10)
    face = face + sheen[..., None]

    # Cast shadow below the raised shape: kept faint so it never counts as
    # part of the visible logo.
    drop = gauss_blur(np.roll(mask, int(3 * ss), axis=0), 3.0 * ss)
    cv.paint(np.clip(drop, 0, 1) * F32(0.14), (0, 0, 0))
    cv.paint(mask, face)
    save_palette(cv.pixels(), path)


# ---------------------------------------------------------------------------
# panelTexture: dark fine stipple, tileable greyscale JPEG
# ---------------------------------------------------------------------------

def draw_panel_texture(path):
    N = 200
    rng = np.random.default_rng(20240611)
    # Fine grain: white noise softened on the torus, so the edges wrap.
    grain = gauss_blur(rng.standard_normal((N, N)).astype(F32), 0.55, wrap=True)
    grain /= grain.std()
    # Sparse stipple: dark pits and a few lighter flecks, placed on the torus.
    pits = np.zeros((N, N), F32)
    idx = rng.integers(0, N, size=(2600, 2))
    np.add.at(pits, (idx[:, 0], idx[:, 1]), -1.0)
    idx = rng.integers(0, N, size=(900, 2))
    np.add.at(pits, (idx[:, 0], idx[:, 1]), 0.8)
    pits = gauss_blur(pits, 0.7, wrap=True)
    pits /= np.abs(pits).max()
    # Very soft cloudiness so the tile does not look like pure noise.
    cloud = gauss_blur(rng.standard_normal((N, N)).astype(F32), 14.0, wrap=True)
    cloud /= cloud.std()
    tex = grain * 5.5 + pits * 22.0 + cloud * 2.2
    tex = tex - tex.mean() + 49.0
    img = Image.fromarray(np.clip(np.rint(tex), 0, 255).astype(np.uint8), "L")
    img.save(path, quality=92, optimize=True)


# ---------------------------------------------------------------------------
# screenBezel: navy disc inside a light-blue ring
# ---------------------------------------------------------------------------

def draw_screen_bezel(path):
    S, ss = 1000, 3
    cv = Canvas(S, S, ss)
    X, Y = cv.X, cv.Y
    c = S / 2.0
    dx, dy = X - F32(c), Y - F32(c)
    r = np.hypot(dx, dy)

    # The screen's own disc has a radius of about 378 here; the glass runs a
    # little further so the ring never touches the lit area.
    r_glass, r_ring_in, r_ring_out, r_edge = 392.0, 396.0, 456.0, 466.0

    # Soft drop shadow around the bezel.
    shadow = F32(1) - smoothstep(r_edge - 6.0, r_edge + 28.0, np.hypot(dx, dy - F32(7)))
    cv.paint(shadow * F32(0.55), (4, 6, 10))

    # Dark outer edge of the bezel.
    cv.paint(cv.cover(r - F32(r_edge)), mix((34, 38, 44), (12, 13, 15), smoothstep(-r_edge, r_edge, dy)))

    # Light-blue ring: a flat top with rounded shoulders, lit from the top
    # front, with a soft specular band.
    t = np.clip((r - F32(r_ring_in)) / F32(r_ring_out - r_ring_in), 0, 1)
    nr = ((t - F32(0.5)) * F32(2)) ** 3             # radial tilt: -1 inner .. +1 outer
    nz = np.sqrt(np.maximum(F32(1) - nr * nr, 0))
    ux, uy = dx / np.maximum(r, F32(1)), dy / np.maximum(r, F32(1))
    lx, ly, lz = 0.0, -0.55, 0.835                  # light: above and in front
    diffuse = nr * (ux * F32(lx) + uy * F32(ly)) + nz * F32(lz)
    hx, hy, hz = 0.0, -0.29, 0.957                  # half-way vector to the viewer
    specular = np.clip(nr * (ux * F32(hx) + uy * F32(hy)) + nz * F32(hz), 0, 1) ** 40
    ring_col = np.asarray(BEZEL_BLUE, F32) * (F32(0.55) + F32(0.52) * diffuse)[..., None]
    ring_col = ring_col + (specular * F32(70))[..., None]
    # Fine concentric turning marks.
    ring_col = ring_col + (np.sin(r * F32(1.9)) * F32(1.5))[..., None]
    cv.paint(cv.cover(r - F32(r_ring_out)), ring_col)

    # Thin dark seam between ring and glass.
    cv.paint(cv.cover(r - F32(r_ring_in)), (8, 13, 22))

    # Navy glass: brighter in the middle, falling off towards the rim, with
    # the ring's shadow on its upper edge.
    g = np.clip(r / F32(r_glass), 0, 1)
    glass = mix((25, 48, 79), (19, 35, 58), smoothstep(0.15, 1.0, g))
    inner_shadow = smoothstep(r_glass - 26.0, r_glass, r) * (F32(0.55) + F32(0.45) * np.clip(-dy / np.maximum(r, F32(1)), 0, 1))
    glass = mix(glass, (7, 12, 22), inner_shadow * F32(0.8))
    cv.paint(cv.cover(r - F32(r_glass)), glass)
    save_rgba(cv.pixels(), path)


# ---------------------------------------------------------------------------
# Power icons
# ---------------------------------------------------------------------------

def power_symbol(colour, glow, path):
    S, ss = 100, 6
    cv = Canvas(S, S, ss)
    X, Y = cv.X, cv.Y
    cx, cy = 50.0, 53.0
    d = np.minimum(sd_arc(X, Y, cx, cy, 30.0, 76.0, 10.0),
                   sd_segment(X, Y, cx, cy - 41.0, cx, cy - 10.0, 5.0))
    if glow:
        halo = (F32(1) - smoothstep(0.0, 9.0, d)) * F32(0.28)
        cv.paint(halo, colour)
    cv.paint(cv.cover(d), colour)
    save_palette(cv.pixels(), path)


# ---------------------------------------------------------------------------
# modelVoiceStrip: four frames of glowing voice markers
# ---------------------------------------------------------------------------

VOICE_CENTRES = (
    ((122, 160), (196, 160)),
    ((160, 119), (122, 181), (196, 181)),
    ((160, 116), (116, 160), (204, 160), (160, 204)),
    ((160, 111), (116, 134), (203, 134), (116, 184), (203, 184), (160, 208)),
)
# Core side and glow reach per frame: fewer voices get larger markers; the
# glows of neighbouring markers never touch.
VOICE_SIZES = ((40.0, 7.0), (36.0, 7.0), (32.0, 7.0), (28.0, 6.5))


def draw_voice_strip(path):
    F, ss = 320, 4
    cv = Canvas(4 * F, F, ss)
    X, Y = cv.X, cv.Y
    for k, centres in enumerate(VOICE_CENTRES):
        side, reach = VOICE_SIZES[k]
        for (px, py) in centres:
            # Marker centre in pixel-index terms: pixel px is [px, px + 1).
            cx, cy = k * F + px + 0.5, py + 0.5
            d = sd_round_box(X, Y, cx, cy, side / 2, side / 2, side * 0.27)
            near = d < reach + 1.0
            glow = np.where(near, (F32(1) - np.clip(d / F32(reach), 0, 1)) ** 2 * F32(0.6), 0)
            glow = np.where(d > 0, glow, 0)
            cv.paint(glow, (70, 148, 238))
            # Lens: lighter towards the top with a soft hot spot above the
            # middle, deeper blue below.
            ty = np.clip((Y - F32(cy - side / 2)) / F32(side), 0, 1)
            body = mix((90, 156, 252), (66, 145, 228), ty)
            spot = F32(1) - smoothstep(0.0, side * 0.5, np.hypot(X - F32(cx), (Y - F32(cy - side * 0.14)) * F32(1.4)))
            body = mix(body, (95, 159, 255), spot * F32(0.8))
            cv.paint(np.where(near, cv.cover(d), 0), body)
    save_rgba(cv.pixels(max_alpha=251), path)


# ---------------------------------------------------------------------------
# Knob face and ring
# ---------------------------------------------------------------------------

KNOB_FACE_R = 64.0    # top face; the pointer (drawn by code) ends about 57 px out
KNOB_SKIRT_R = 79.0   # outer grip
KNOB_RING_R = 82.0


def draw_knob_body(path):
    S, ss = 300, 4
    cv = Canvas(S, S, ss)
    X, Y = cv.X, cv.Y
    c = S / 2.0
    dx, dy = X - F32(c), Y - F32(c)
    r = np.hypot(dx, dy)
    theta = np.arctan2(dy, dx)
    alpha = F32(204.0 / 255.0)

    skirt = cv.cover(r - F32(KNOB_SKIRT_R))
    # Soft shadow below, only outside the knob so the cap keeps its alpha.
    sh = F32(1) - smoothstep(-10.0, 20.0, np.hypot(dx, dy - F32(9)) - F32(KNOB_SKIRT_R))
    cv.paint(sh * F32(0.62) * (F32(1) - skirt), (0, 0, 0))

    # Knurled skirt: 72 fine ridges, lit from above.
    up = np.clip(-dy / np.maximum(r, F32(1)), -1, 1)
    ridges = np.cos(theta * F32(72)) * F32(3.0)
    skirt_col = mix((34, 35, 38), (45, 47, 50), (up + F32(1)) * F32(0.5))
    skirt_col = skirt_col + ridges[..., None]
    # Chamfer between skirt and face catches the light at the top.
    chamfer = smoothstep(KNOB_FACE_R, KNOB_FACE_R + 5.0, r) * (F32(1) - smoothstep(KNOB_FACE_R + 5.0, KNOB_FACE_R + 8.0, r))
    skirt_col = mix(skirt_col, (78, 81, 86), chamfer * np.clip(up * F32(1.3), 0, 1))
    cv.paint(skirt * alpha, skirt_col)

    # Face: gentle top-to-bottom gradient with fine turned rings.
    face_cov = cv.cover(r - F32(KNOB_FACE_R))
    ty = np.clip((dy + F32(KNOB_FACE_R)) / F32(2 * KNOB_FACE_R), 0, 1)
    face_col = mix((52, 54, 57), (42, 43, 46), ty)
    # Conical sheen, as on a lightly brushed cap.
    face_col = face_col + (np.cos(theta * F32(2) + F32(0.6)) * F32(2.5) * smoothstep(4.0, 30.0, r))[..., None]
    rim = smoothstep(KNOB_FACE_R - 3.0, KNOB_FACE_R - 0.5, r)
    face_col = mix(face_col, (30, 31, 33), rim * np.clip(-up, 0, 1))
    face_col = mix(face_col, (64, 67, 71), rim * np.clip(up, 0, 1) * F32(0.8))
    # The face replaces the skirt underneath (same alpha, no build-up).
    cv.erase(face_cov)
    cv.paint(face_cov * alpha, face_col)
    save_palette(cv.pixels(max_alpha=250), path)


def draw_knob_ring(path):
    S, ss = 300, 4
    cv = Canvas(S, S, ss)
    X, Y = cv.X, cv.Y
    d = sd_ring(X, Y, S / 2.0, S / 2.0, KNOB_RING_R, 3.4)
    dist = np.maximum(d, 0)
    glow = F32(0.42) * np.exp(-(dist / F32(4.5)) ** 2) + F32(0.16) * np.exp(-dist / F32(7.0))
    glow = glow * (F32(1) - smoothstep(14.0, 22.0, dist))
    cv.paint(glow, LIGHT_BLUE)
    cv.paint(cv.cover(d) * F32(0.96), (190, 226, 255))
    save_palette(cv.pixels(), path)


# ---------------------------------------------------------------------------
# Button backgrounds
# ---------------------------------------------------------------------------

STYLES = {
    # face top, face bottom, rim colour, lit rim?
    "grey":      ((68, 70, 71), (55, 57, 57), (6, 6, 7), False),
    "dark":      ((50, 52, 53), (40, 42, 42), LIGHT_BLUE, True),
    "blue":      ((112, 160, 212), (80, 126, 178), (6, 8, 12), False),
    "dark_blue": ((30, 52, 84), (18, 34, 58), LIGHT_BLUE, True),
}


def draw_button(d, cv, y_top, y_bottom, style):
    """Face, rim and glow of a button from its distance field d.

    Shading depends on d and Y only, so straight parts stay column-invariant.
    """
    Y = cv.Y
    top, bottom, rim_col, lit = STYLES[style]
    ty = np.clip((Y - F32(y_top)) / F32(y_bottom - y_top), 0, 1)
    rim_w = 6.5
    if lit:
        dist = np.maximum(d, 0)
        glow = F32(0.45) * np.exp(-(dist / F32(3.0)) ** 2) * (F32(1) - smoothstep(5.0, 9.0, dist))
        cv.paint(glow, rim_col)
    else:
        shadow = (F32(1) - smoothstep(-2.0, 8.0, d - F32(2.0) * ty)) * F32(0.35)
        cv.paint(shadow, (0, 0, 0))
    # Rim.
    if lit:
        cv.paint(cv.cover(d), mix((120, 178, 236), rim_col, F32(1) - ty))
        cv.paint(cv.cover(d + F32(4.5)), (10, 14, 20))
    else:
        cv.paint(cv.cover(d), rim_col)
    # Face with a soft top highlight just inside the rim.
    face_d = d + F32(rim_w)
    face = mix(top, bottom, smoothstep(0.0, 1.0, ty))
    lip = (F32(1) - smoothstep(0.0, 5.0, -face_d)) * np.clip(F32(1) - ty * F32(2.2), 0, 1)
    face = face + (lip * F32(22))[..., None]
    cv.paint(cv.cover(face_d), face)


def draw_round_button(style, path):
    S, ss = 200, 4
    cv = Canvas(S, S, ss)
    d = sd_circle(cv.X, cv.Y, 100.0, 100.0, 91.0)
    draw_button(d, cv, 9.0, 191.0, style)
    save_palette(cv.pixels(), path)


def draw_pill_button(style, path):
    W, H, ss = 400, 200, 4
    cv = Canvas(W, H, ss)
    # Left cap centred at x = 100, right cap at x = 300; the straight part
    # in between holds the column x = 200 that the editor stretches.
    d = sd_stadium(cv.X, cv.Y, 100.0, 100.0, 300.0, 91.0)
    draw_button(d, cv, 9.0, 191.0, style)
    save_palette(cv.pixels(), path)


# ---------------------------------------------------------------------------
# Plug-in icon
# ---------------------------------------------------------------------------

def draw_icon(S, path):
    ss = 3 if S > 512 else 4
    cv = Canvas(S, S, ss)
    X, Y = cv.X, cv.Y
    c = S / 2.0
    R = 0.47 * S
    disc = sd_circle(X, Y, c, c, R)
    # Soft shadow under the disc.
    sh = F32(1) - smoothstep(-0.02 * S, 0.03 * S, sd_circle(X, Y, c, c + 0.012 * S, R))
    cv.paint(sh * F32(0.35) * (F32(1) - cv.cover(disc)), (0, 8, 24))
    # Disc: light blue at the top left to deep blue at the bottom right.
    t = np.clip(((X - F32(c)) + (Y - F32(c))) / F32(2.0 * R * 1.2) + F32(0.5), 0, 1)
    body = mix((128, 196, 255), (22, 74, 156), smoothstep(0.0, 1.0, t))
    edge = smoothstep(-0.05 * S, 0.0, disc)
    body = mix(body, (14, 48, 108), edge * F32(0.55))
    cv.paint(cv.cover(disc), body)
    # Bright rim line at the top of the disc.
    up = np.clip(-(Y - F32(c)) / F32(R), 0, 1)
    rim = cv.cover(sd_ring(X, Y, c, c, R - 0.012 * S, 0.008 * S)) * up * F32(0.35)
    cv.paint(rim, (220, 240, 255))
    # Emblem: three slanted white waves with round ends.
    waves = sd_waves(X, Y, c, c, R, 0.054, 0.53)
    soft = (F32(1) - smoothstep(0.0, 0.03 * S, waves)) * F32(0.25)
    cv.paint(soft * cv.cover(disc), (10, 40, 96))
    cv.paint(cv.cover(waves), (255, 255, 255))
    save_rgba(cv.pixels(), path)


# ---------------------------------------------------------------------------

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "images")
    os.makedirs(out, exist_ok=True)
    jobs = [
        ("logoImage.png", draw_logo),
        ("panelTexture.jpg", draw_panel_texture),
        ("screenBezel.png", draw_screen_bezel),
        ("powerOffIcon.png", lambda p: power_symbol(ICON_GREY, False, p)),
        ("powerOnIcon.png", lambda p: power_symbol(LIGHT_BLUE, True, p)),
        ("modelVoiceStrip.png", draw_voice_strip),
        ("knobBody.png", draw_knob_body),
        ("knobRing.png", draw_knob_ring),
        ("roundButtonOff.png", lambda p: draw_round_button("grey", p)),
        ("roundButtonOn.png", lambda p: draw_round_button("dark", p)),
        ("pillButtonOff.png", lambda p: draw_pill_button("grey", p)),
        ("pillButtonOn.png", lambda p: draw_pill_button("dark", p)),
        ("largePillButtonOff.png", lambda p: draw_pill_button("blue", p)),
        ("largePillButtonOn.png", lambda p: draw_pill_button("dark_blue", p)),
        ("pluginIcon220.png", lambda p: draw_icon(220, p)),
        ("pluginIcon1024.png", lambda p: draw_icon(1024, p)),
    ]
    only = set(sys.argv[2:])
    for name, fn in jobs:
        if only and os.path.splitext(name)[0] not in only:
            continue
        fn(os.path.join(out, name))
        print(f"wrote {name}")


if __name__ == "__main__":
    main()
