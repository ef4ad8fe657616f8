#!/usr/bin/python3
"""Checks that texts are drawn in their styles in every picture we make.

Draws fixtures/text_styles.dxf (HHHH, 2 high, in five styles: regular, bold, italic, wide and
slanted, narrow; make_text_styles.py) through a window that puts 20 pixels on a unit, as PNG,
as SVG drawn by librsvg (rsvg-convert) and as PDF drawn by poppler (pdftoppm), and measures the
ink of each text's band: the bold text has clearly more ink than the regular one; the italic
and slanted texts lean right (the ink of their upper half stands right of that of their lower
half); the wide text's ink runs about twice, the narrow one's about half as far as the regular.

Usage: check_text_styles.py VEXTRANE FIXTURE OUT_DIR
"""
import os
import subprocess
import sys

import numpy as np
from PIL import Image

WINDOW = (-1, -1, 21, 23)  # drawing units
PIXELS_PER_UNIT = 20
WIDTH = (WINDOW[2] - WINDOW[0]) * PIXELS_PER_UNIT
HEIGHT = (WINDOW[3] - WINDOW[1]) * PIXELS_PER_UNIT
HEIGHT_OF_TEXT = 2
BASELINES = {"regular": 20, "bold": 15, "italic": 10, "wide": 7.571, "narrow": 0}
INK_LEVEL = 128        # darker than this on white is ink
MORE_INK_BOLD = 1.25   # bold ink over regular ink, at least
LEAN = 0.05            # shift of the upper half's ink to the right, in text heights, at least (an
                       # oblique DejaVu leans about 0.08, the upright one under 0.02)
RUN_TOLERANCE = 0.15   # of the run's length against the regular text's (2 and 0.5 times)


def band(ink, name):
    base = BASELINES[name]
    top = int(round((WINDOW[3] - (base + HEIGHT_OF_TEXT)) * PIXELS_PER_UNIT))
    bottom = int(round((WINDOW[3] - base) * PIXELS_PER_UNIT))
    return ink[top:bottom]


def measures(ink):
    cols = np.nonzero(ink.any(axis=0))[0]
    half = ink.shape[0] // 2

    def centre(part):
        ys, xs = np.nonzero(part)
        return xs.mean() if len(xs) else float("nan")

    lean = (centre(ink[:half]) - centre(ink[half:])) / (HEIGHT_OF_TEXT * PIXELS_PER_UNIT)
    run = (cols[-1] - cols[0] + 1) if len(cols) else 0
    return int(ink.sum()), lean, run


def check(label, path):
    a = np.asarray(Image.open(path).convert("L").resize((WIDTH, HEIGHT)))
    ink = a < INK_LEVEL
    m = {name: measures(band(ink, name)) for name in BASELINES}
    failures = []
    if m["regular"][0] == 0:
        failures.append("no ink in the regular text")
    elif m["bold"][0] < MORE_INK_BOLD * m["regular"][0]:
        failures.append(f"bold ink {m['bold'][0]} against regular {m['regular'][0]}")
    for name in ("italic", "wide"):
        if not m[name][1] >= LEAN:
            failures.append(f"{name} leans {m[name][1]:.3f} text heights")
    if abs(m["regular"][1]) >= LEAN:
        failures.append(f"the regular text leans {m['regular'][1]:.3f}")
    for name, factor in (("wide", 2), ("narrow", 0.5)):
        # The slant widens the wide text's run by about its height times tan(20 degrees).
        extra = 0.364 * HEIGHT_OF_TEXT * PIXELS_PER_UNIT if name == "wide" else 0
        want = factor * m["regular"][2] + extra
        if abs(m[name][2] - want) > RUN_TOLERANCE * want:
            failures.append(f"{name} runs {m[name][2]} pixels, not about {want:.0f}")
    print(("FAIL " if failures else "ok   ") + label + (": " + "; ".join(failures) if failures else "") +
          "  " + ", ".join(f"{n} ink {v[0]} lean {v[1]:.2f} run {v[2]}" for n, v in m.items()))
    return not failures


def main(vextrane, fixture, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    stem = os.path.join(out_dir, "text_styles")
    window = ",".join(str(v) for v in WINDOW)
    for ext in ("png", "svg", "pdf"):
        subprocess.run([vextrane, "render", fixture, "-o", f"{stem}.{ext}", "--size", f"{WIDTH}x{HEIGHT}",
                        "--window", window], check=True)
    subprocess.run(["rsvg-convert", "-o", stem + ".rsvg.png", stem + ".svg"], check=True)
    subprocess.run(["pdftoppm", "-r", "96", "-png", "-singlefile", stem + ".pdf", stem + ".poppler"], check=True)
    ok = True
    for label, path in (("PNG", stem + ".png"), ("SVG by librsvg", stem + ".rsvg.png"),
                        ("PDF by poppler", stem + ".poppler.png")):
        ok = check(label, path) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
