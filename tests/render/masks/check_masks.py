#!/usr/bin/python3
"""Checks that a wipeout hides what was drawn below it in every picture we make.

Draws fixtures/masks_and_multilines.dxf (three lines at y 24, 28, 32 from x 0 to 30, a wipeout
over x 10..20, y 22..34) through a window that puts 10 pixels on a unit, on a white and on a
black background, as PNG, as SVG drawn by librsvg (rsvg-convert) and as PDF drawn by poppler
(pdftoppm), and looks at the pixels on each line: ink left and right of the wipeout, the
background inside it.

Usage: check_masks.py VEXTRANE FIXTURE OUT_DIR
"""
import os
import subprocess
import sys

import numpy as np
from PIL import Image

WINDOW = (0, 20, 30, 36)   # drawing units
PIXELS_PER_UNIT = 10
WIDTH = (WINDOW[2] - WINDOW[0]) * PIXELS_PER_UNIT
HEIGHT = (WINDOW[3] - WINDOW[1]) * PIXELS_PER_UNIT
LINES_Y = (24, 28, 32)
INK_X = (5, 25)            # beside the wipeout
MASKED_X = (12, 15, 18)    # inside it
INK_LEVEL = 60             # how far from the background a pixel must be for ink


def pixel(a, x, y):
    col = int(round((x - WINDOW[0]) * PIXELS_PER_UNIT))
    row = int(round((WINDOW[3] - y) * PIXELS_PER_UNIT))
    # The darkest or brightest of the pixels about the point: a thin line may fall between rows.
    return a[max(row - 1, 0):row + 2, col].astype(int)


def check(label, path, background):
    a = np.asarray(Image.open(path).convert("L").resize((WIDTH, HEIGHT)))
    failures = []
    for y in LINES_Y:
        for x in INK_X:
            if np.abs(pixel(a, x, y) - background).max() < INK_LEVEL:
                failures.append(f"no ink at ({x}, {y})")
        for x in MASKED_X:
            if np.abs(pixel(a, x, y) - background).max() >= INK_LEVEL:
                failures.append(f"ink at ({x}, {y}), under the wipeout")
    print(("FAIL " if failures else "ok   ") + label + (": " + "; ".join(failures) if failures else ""))
    return not failures


def main(vextrane, fixture, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    ok = True
    window = ",".join(str(v) for v in WINDOW)
    for name, level in (("white", 255), ("black", 0)):
        stem = os.path.join(out_dir, "masks." + name)
        for ext in ("png", "svg", "pdf"):
            subprocess.run([vextrane, "render", fixture, "-o", f"{stem}.{ext}", "--size", f"{WIDTH}x{HEIGHT}",
                            "--window", window, "--background", name], check=True)
        subprocess.run(["rsvg-convert", "-o", stem + ".rsvg.png", stem + ".svg"], check=True)
        subprocess.run(["pdftoppm", "-r", "96", "-png", "-singlefile", stem + ".pdf", stem + ".poppler"], check=True)
        for label, path in (("PNG", stem + ".png"), ("SVG by librsvg", stem + ".rsvg.png"),
                            ("PDF by poppler", stem + ".poppler.png")):
            ok &= check(f"{label} on {name}", path, level)
    return 0 if ok else 1


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    sys.exit(main(*sys.argv[1:]))
