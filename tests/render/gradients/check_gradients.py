#!/usr/bin/python3
"""Checks the colours of gradient fills in our pictures, as independent readers draw them.

tests/render/fixtures/gradients.dxf (written by ezdxf: make_gradients.py) holds squares of
10 x 10 units at x = (i % 4) * 12, y = (i // 4) * 12, each filled with a gradient. It is drawn
through the window 0,0,46,46 at 460 x 460 pixels (10 pixels a unit) as PNG (our Cairo painter),
as SVG drawn by librsvg (rsvg-convert) and as PDF drawn by poppler (pdftoppm); in each, the
colour at every place of the table below must be the expected one within TOLERANCE a channel.

Usage: check_gradients.py VEXTRANE FIXTURE OUT_DIR
"""
import os
import subprocess
import sys

from PIL import Image

SIZE, UNITS = 460, 46
PIXELS_PER_UNIT = SIZE / UNITS
TOLERANCE = 24  # a channel, of 255: the places sit away from edges, blends are linear
BLUE, YELLOW, MID = (0, 0, 255), (255, 255, 0), (128, 128, 128)
RED, WHITE = (255, 0, 0), (255, 255, 255)

# square, place in the square (units from its lower left corner), colour, what it shows
PLACES = [
    (0, (0.3, 5), BLUE, "LINEAR starts with the first colour"),
    (0, (5, 5), MID, "LINEAR blends half way at the middle"),
    (0, (9.7, 5), YELLOW, "LINEAR ends with the second colour"),
    (1, (0.3, 5), BLUE, "CYLINDER: first colour at the sides"),
    (1, (5, 5), YELLOW, "CYLINDER: second colour along the middle"),
    (1, (9.7, 5), BLUE, "CYLINDER: first colour at the sides"),
    (2, (5, 5), BLUE, "INVCYLINDER swaps the colours"),
    (3, (5, 5), YELLOW, "SPHERICAL: second colour at the centre"),
    (3, (0.3, 0.3), BLUE, "SPHERICAL: first colour at the corners"),
    (4, (5, 5), BLUE, "INVSPHERICAL swaps the colours"),
    (5, (5, 0.3), YELLOW, "HEMISPHERICAL: second colour at the middle of the bottom"),
    (5, (0.3, 9.7), BLUE, "HEMISPHERICAL: first colour at the far corners"),
    (6, (5, 0.3), BLUE, "INVHEMISPHERICAL swaps the colours"),
    (7, (5, 9.7), BLUE, "CURVED: first colour at the top"),
    (7, (5, 5), (34, 34, 221), "CURVED: blends slowly, along a quarter circle"),
    (8, (5, 9.7), YELLOW, "INVCURVED swaps the colours"),
    (9, (5, 0.3), BLUE, "LINEAR turned a quarter turn runs upwards"),
    (9, (5, 9.7), YELLOW, "LINEAR turned a quarter turn runs upwards"),
    (10, (2.5, 5), MID, "LINEAR shifted: the middle colour a quarter of the way"),
    (11, (0.3, 5), RED, "one colour: the colour"),
    (11, (9.7, 5), WHITE, "one colour of tint 1: blends to white"),
    (12, (1, 5), (243, 7, 0), "true colours, red to green"),
    (12, (5, 5), WHITE, "the inner loop is a hole"),
]


def pixel_of(square, place):
    x = (square % 4) * 12 + place[0]
    y = (square // 4) * 12 + place[1]
    return int(x * PIXELS_PER_UNIT), int(SIZE - y * PIXELS_PER_UNIT)


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    vextrane, fixture, out_dir = argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    render = [vextrane, "-q", "render", fixture, "--size", f"{SIZE}x{SIZE}", f"--window=0,0,{UNITS},{UNITS}", "-o"]
    png, svg, pdf = (os.path.join(out_dir, "gradients." + e) for e in ("png", "svg", "pdf"))
    for target in (png, svg, pdf):
        subprocess.run(render + [target], check=True)
    svg_png, pdf_stem = os.path.join(out_dir, "gradients.rsvg.png"), os.path.join(out_dir, "gradients.poppler")
    subprocess.run(["rsvg-convert", "-o", svg_png, svg], check=True)
    subprocess.run(["pdftoppm", "-r", "96", "-png", "-singlefile", pdf, pdf_stem], check=True)
    failed = 0
    for label, path in (("PNG", png), ("SVG by librsvg", svg_png), ("PDF by poppler", pdf_stem + ".png")):
        image = Image.open(path).convert("RGB")
        if image.size != (SIZE, SIZE):
            print(f"FAIL {label}: {image.size}, not {SIZE} x {SIZE}")
            failed += 1
            continue
        for square, place, want, what in PLACES:
            got = image.getpixel(pixel_of(square, place))
            if max(abs(a - b) for a, b in zip(got, want)) > TOLERANCE:
                print(f"FAIL {label}: square {square} at {place}: {got}, not {want} ({what})")
                failed += 1
        print(f"{'FAIL' if failed else 'ok  '} {label}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
