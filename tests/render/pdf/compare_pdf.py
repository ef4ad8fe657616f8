#!/usr/bin/python3
"""Checks our PDF pictures with poppler, a PDF reader nobody here wrote.

Each file is drawn by `vextrane render` as PNG and as PDF at the same size. The PDF must be one
page of the picture's size at 96 pixels to the inch (pdfinfo), drawn in vectors (pdfimages
finds no image in it), and poppler's drawing of that page at 96 pixels to the inch (pdftoppm)
must show the ink of our PNG where the PNG has it: at most MAX_APART of either picture's ink
farther than TOLERANCE pixels from the other's (the ink rule of ../ezdxf/compare_pictures.py).

Usage: compare_pdf.py VEXTRANE OUT_DIR FILE[@XMIN,YMIN,XMAX,YMAX] ...
Writes OUT_DIR/NAME.png, NAME.pdf and poppler's NAME.poppler.png for a person to look at.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ezdxf"))
from compare_pictures import apart, ink  # noqa: E402

WIDTH, HEIGHT = 640, 480
PIXELS_PER_INCH = 96
POINTS_PER_PIXEL = 72 / PIXELS_PER_INCH
TOLERANCE = 1.5     # pixels: both draw the same primitives, anti-aliased their own way
MAX_APART = 0.01


def check(vextrane, out_dir, arg):
    path, _, window = arg.partition("@")
    name = os.path.basename(path).replace(".", "_")
    png, pdf = os.path.join(out_dir, name + ".png"), os.path.join(out_dir, name + ".pdf")
    shown = ["--window=" + window] if window else []
    for target in (png, pdf):
        subprocess.run([vextrane, "-q", "render", path, "-o", target, "--size", f"{WIDTH}x{HEIGHT}"] + shown,
                       check=True)
    problems = []
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    pages = re.search(r"^Pages:\s+(\d+)", info, re.M)
    size = re.search(r"^Page size:\s+([0-9.]+) x ([0-9.]+) pts", info, re.M)
    if not pages or pages.group(1) != "1":
        problems.append("not one page")
    want = (WIDTH * POINTS_PER_PIXEL, HEIGHT * POINTS_PER_PIXEL)
    if not size or abs(float(size.group(1)) - want[0]) > 0.01 or abs(float(size.group(2)) - want[1]) > 0.01:
        problems.append(f"page size {size.groups() if size else None}, not {want}")
    images = subprocess.run(["pdfimages", "-list", pdf], check=True, capture_output=True, text=True).stdout
    if len(images.strip().splitlines()) > 2:  # the two heading lines
        problems.append("images in the page")
    stem = os.path.join(out_dir, name + ".poppler")
    subprocess.run(["pdftoppm", "-r", str(PIXELS_PER_INCH), "-png", "-singlefile", pdf, stem], check=True)
    ours, theirs = ink(png, (WIDTH, HEIGHT)), ink(stem + ".png", (WIDTH, HEIGHT))
    ours_apart, theirs_apart = apart(ours, theirs, TOLERANCE), apart(theirs, ours, TOLERANCE)
    if ours_apart > MAX_APART or theirs_apart > MAX_APART:
        problems.append(f"ink apart: PNG {ours_apart:.3f}, poppler's {theirs_apart:.3f}")
    if not ours.any():
        problems.append("no ink")
    print(f"{'FAIL' if problems else 'ok  '} {name}: ink {int(ours.sum())} / {int(theirs.sum())} px, apart "
          f"{ours_apart:.3f} / {theirs_apart:.3f}" + ("; " + "; ".join(problems) if problems else ""))
    return not problems


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(argv[2], exist_ok=True)
    results = [check(argv[1], argv[2], arg) for arg in argv[3:]]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
