#!/usr/bin/python3
"""Compares our pictures of DXF files with ezdxf's drawing of the same files.

Each file is drawn by `vextrane render` (PNG, and SVG for the view it chose) and by ezdxf's
drawing add-on (draw_ezdxf.py) at the same size over the same window of the drawing. Both are
reduced to their ink (pixels that are not the white background); an ink pixel of one picture
agrees when the other has ink within TOLERANCE pixels of it (the other's ink dilated by a disc of
that radius). A file passes when at most MAX_APART of either picture's ink is apart from the
other's: lines, curves, fills, texts, attributes, dimensions and hatches at their places, while
the two programs' fonts, pen widths and flattening may differ by a few pixels.

Usage: compare_pictures.py VEXTRANE OUT_DIR FILE[=SAME.dxf][#LAYOUT][@XMIN,YMIN,XMAX,YMAX][:MAX_APART] ...
FILE is what we draw; ezdxf draws FILE, or SAME.dxf when FILE is a DWG file (ezdxf reads DXF
only) and SAME.dxf the same drawing saved as DXF. A window (drawing units) shows that part of
the drawing rather than the whole (whose view a far-away entity may shrink to nothing). A
layout of paper space is drawn in place of model space by both (`render --layout`).
Writes OUT_DIR/NAME.ours.png, NAME.ezdxf.png and NAME.diff.png (black: both, red: ours only,
blue: ezdxf's only) for a person to look at.
"""
import os
import re
import subprocess
import sys

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 800, 600
TOLERANCE = 4.0       # pixels
MAX_APART = 0.01      # share of a picture's ink farther than TOLERANCE from the other's
INK_LEVEL = 40        # how far from white a channel must be for ink
HERE = os.path.dirname(os.path.abspath(__file__))


def window_of_svg(svg_path):
    """The drawing's window shown by our SVG: its group's matrix(s 0 0 -s x y)."""
    text = open(svg_path, encoding="utf-8").read()
    m = re.search(r"matrix\(([-0-9.e+]+) 0 0 (-[0-9.e+]+) ([-0-9.e+]+) ([-0-9.e+]+)\)", text)
    if not m:
        raise SystemExit(f"{svg_path}: no view matrix")
    s, _, x, y = (float(v) for v in m.groups())
    return (0 - x) / s, (y - HEIGHT) / s, (WIDTH - x) / s, y / s


def ink(path, size=(WIDTH, HEIGHT)):
    a = np.asarray(Image.open(path).convert("RGB").resize(size), dtype=np.int16)
    return (255 - a).max(axis=2) > INK_LEVEL


def near(ink_mask, tolerance=TOLERANCE):
    """The pixels within `tolerance` of some ink (the ink dilated by a disc of that radius)."""
    r = int(tolerance)
    h, w = ink_mask.shape
    padded = np.pad(ink_mask, r)
    out = np.zeros_like(ink_mask)
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if dx * dx + dy * dy <= tolerance * tolerance:
                out |= padded[r + dy:r + dy + h, r + dx:r + dx + w]
    return out


def apart(mine, theirs, tolerance=TOLERANCE):
    """Share of `mine`'s ink farther than `tolerance` from `theirs`'s ink."""
    if not mine.any():
        return 0.0
    if not theirs.any():
        return 1.0
    return float((mine & ~near(theirs, tolerance)).sum() / mine.sum())


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    vextrane, out_dir = argv[1], argv[2]
    os.makedirs(out_dir, exist_ok=True)
    failed = 0
    for arg in argv[3:]:
        # ":A" limits both pictures' ink apart; ":A/B" ours to A and ezdxf's to B (ezdxf 0.18
        # draws a viewport's view whole where our picture cuts it at the viewport's sides).
        files, _, limit = arg.partition(":")
        limit, _, their_limit = limit.partition("/")
        limit = float(limit) if limit else MAX_APART
        their_limit = float(their_limit) if their_limit else limit
        files, _, window = files.partition("@")
        files, _, layout = files.partition("#")
        path, _, same = files.partition("=")
        same = same or path
        name = os.path.basename(path).replace(".", "_") + ("_" + layout if layout else "")
        ours, svg = os.path.join(out_dir, name + ".ours.png"), os.path.join(out_dir, name + ".ours.svg")
        theirs = os.path.join(out_dir, name + ".ezdxf.png")
        size = f"{WIDTH}x{HEIGHT}"
        shown = (["--window=" + window] if window else []) + (["--layout", layout] if layout else [])
        for target in (ours, svg):
            subprocess.run([vextrane, "-q", "render", path, "-o", target, "--size", size] + shown, check=True)
        view = window_of_svg(svg)
        subprocess.run(["/usr/bin/python3", os.path.join(HERE, "draw_ezdxf.py"), same, theirs, str(WIDTH),
                        str(HEIGHT)] + [repr(v) for v in view] + ([layout] if layout else []), check=True)
        a, b = ink(ours), ink(theirs)
        ours_apart, theirs_apart = apart(a, b), apart(b, a)
        diff = np.full((HEIGHT, WIDTH, 3), 255, dtype=np.uint8)
        diff[a & b] = (0, 0, 0)
        diff[a & ~b] = (220, 0, 0)
        diff[b & ~a] = (0, 0, 220)
        Image.fromarray(diff).save(os.path.join(out_dir, name + ".diff.png"))
        ok = ours_apart <= limit and theirs_apart <= their_limit
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {name}: ours apart {ours_apart:.3f}, ezdxf's apart {theirs_apart:.3f} "
              f"(limits {limit:.2f}, {their_limit:.2f}; ink {int(a.sum())} / {int(b.sum())} px)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
