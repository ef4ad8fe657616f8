#!/usr/bin/python3
"""Compares our picture of a drawing with ezdxf's drawing of the same file.

The file is drawn by `vextrane render` (PNG, and SVG for the view it chose) and by ezdxf's
drawing add-on (draw_ezdxf.py) at the same size over the same window of the drawing; a DWG file
is drawn by ezdxf from LibreDWG's DXF conversion of it (dwg2dxf), as ezdxf reads DXF only. Both
pictures are reduced to their ink (pixels that are not the white background); an ink pixel of
one picture agrees when the other has ink within TOLERANCE pixels of it (the other's ink dilated
by a disc of that radius). Two shares are measured: our ink apart from ezdxf's (what we draw
that ezdxf does not) and ezdxf's ink apart from ours (what ezdxf draws that we do not).

The limits of each file, its window and the kinds ezdxf leaves out are the file's row of
pictures.tsv, beside this script (columns: file, window, ours, ezdxf, leave_out, reason; `-`
for none). A file passes when both shares are within its limits.

A row's file may name a layout of paper space after a "#" (sheets.dxf#Whole): both programs draw
that layout (`render --layout`) in place of model space.

Usage: compare_pictures.py VEXTRANE OUT_DIR FILE [FILE...]   (FILE as in the table's first column)
       compare_pictures.py --measure VEXTRANE OUT_DIR          (every row, in parallel: a table of
                                                              the shares, for setting the limits)
Writes OUT_DIR/NAME.ours.png, NAME.ezdxf.png and NAME.diff.png (black: ink within TOLERANCE of
the other's, red: ours apart, blue: ezdxf's apart, the pixels the shares count) for a person to look at. LibreDWG's dwg2dxf is taken from
$VEXTRANE_LIBREDWG_DIR, else the repository's .cache/libredwg-native, else ~/.cache/libredwg-native.
"""
import concurrent.futures
import json
import os
import re
import subprocess
import sys

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 800, 600
TOLERANCE = 2.0       # pixels: the two programs' pen widths, flattening and placing differ by this
INK_LEVEL = 40        # how far from white a channel must be for ink
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
TABLE = os.path.join(HERE, "pictures.tsv")
MEASURE_JOBS = 4


def read_table(path=TABLE):
    rows = {}
    with open(path, encoding="utf-8") as f:
        header = None
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            if header is None:
                header = cells
                continue
            row = dict(zip(header, cells))
            rows[row["file"]] = row
    return rows


def cell(row, key):
    v = row.get(key, "-").strip()
    return "" if v == "-" else v


def libredwg_tool(name):
    for folder in (os.environ.get("VEXTRANE_LIBREDWG_DIR", ""), os.path.join(ROOT, ".cache", "libredwg-native"),
                   os.path.expanduser("~/.cache/libredwg-native")):
        tool = os.path.join(folder, name)
        if folder and os.access(tool, os.X_OK):
            return tool
    raise SystemExit(f"LibreDWG's {name} not found (set VEXTRANE_LIBREDWG_DIR)")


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


def measure(vextrane, out_dir, key, row):
    """Draws the file both ways; returns (ours apart, ezdxf's apart, ezdxf's report, ink counts)."""
    file, _, layout = key.partition("#")
    path = os.path.join(ROOT, file)
    name = os.path.basename(path).replace(".", "_") + ("_" + layout if layout else "")
    ours, svg = os.path.join(out_dir, name + ".ours.png"), os.path.join(out_dir, name + ".ours.svg")
    theirs = os.path.join(out_dir, name + ".ezdxf.png")
    shown = ["--window=" + cell(row, "window")] if cell(row, "window") else []
    shown += ["--layout", layout] if layout else []
    for target in (ours, svg):
        subprocess.run([vextrane, "-q", "render", path, "-o", target, "--size", f"{WIDTH}x{HEIGHT}"] + shown,
                       check=True)
    dxf = path
    if path.lower().endswith(".dwg"):
        dxf = os.path.join(out_dir, name + ".libredwg.dxf")
        subprocess.run([libredwg_tool("dwg2dxf"), "-y", "-o", dxf, path], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    leave_out = ["--leave-out", cell(row, "leave_out")] if cell(row, "leave_out") else []
    leave_out += ["--layout", layout] if layout else []
    drawn = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "draw_ezdxf.py"), dxf, theirs, str(WIDTH),
                            str(HEIGHT)] + [repr(v) for v in window_of_svg(svg)] + leave_out,
                           check=True, capture_output=True, text=True)
    report = json.loads(drawn.stdout.strip().splitlines()[-1])
    a, b = ink(ours), ink(theirs)
    # Coloured as measured: ink counts as apart only beyond TOLERANCE of the other's ink (a line
    # drawn a pixel over in one picture is agreement, not a pair of red and blue lines).
    ours_apart, theirs_apart = a & ~near(b), b & ~near(a)
    diff = np.full((HEIGHT, WIDTH, 3), 255, dtype=np.uint8)
    diff[(a | b) & ~ours_apart & ~theirs_apart] = (0, 0, 0)
    diff[ours_apart] = (220, 0, 0)
    diff[theirs_apart] = (0, 0, 220)
    Image.fromarray(diff).save(os.path.join(out_dir, name + ".diff.png"))
    return apart(a, b), apart(b, a), report, (int(a.sum()), int(b.sum()))


def kinds_text(kinds):
    return ", ".join(f"{k} {n}" for k, n in sorted(kinds.items(), key=lambda kv: (-kv[1], kv[0])))


def report_text(report):
    """The kinds of model space, and what ezdxf did not draw of them."""
    text = kinds_text(report["kinds"]) or "nothing"
    for key, label in (("unsupported", "ezdxf does not draw"), ("failed", "ezdxf failed on")):
        if report[key]:
            text += f"; {label} {kinds_text(report[key])}"
    return text


def check(vextrane, out_dir, key, row):
    ours_apart, theirs_apart, report, (ours_ink, theirs_ink) = measure(vextrane, out_dir, key, row)
    ours_limit, theirs_limit = float(row["ours"]), float(row["ezdxf"])
    ok = ours_apart <= ours_limit and theirs_apart <= theirs_limit
    print(f"{'ok  ' if ok else 'FAIL'} {key}: ours apart {ours_apart:.3f} (limit {ours_limit:.3f}), "
          f"ezdxf's apart {theirs_apart:.3f} (limit {theirs_limit:.3f}); ink {ours_ink} / {theirs_ink} px")
    print(f"     kinds: {report_text(report)}")
    if cell(row, "reason"):
        print(f"     limits: {row['reason']}")
    return ok


def main(argv):
    if len(argv) >= 4 and argv[1] == "--measure":
        vextrane, out_dir = argv[2], argv[3]
        os.makedirs(out_dir, exist_ok=True)
        rows = read_table()
        def one(key):
            try:
                return measure(vextrane, out_dir, key, rows[key])
            except (subprocess.CalledProcessError, SystemExit) as e:
                return str(e)

        with concurrent.futures.ThreadPoolExecutor(MEASURE_JOBS) as pool:
            results = dict(zip(rows, pool.map(one, rows)))
        for key, result in results.items():
            if isinstance(result, str):
                print(f"{key}\tfailed: {result}")
                continue
            o, t, report, (oi, ti) = result
            print(f"{key}\t{o:.3f}\t{t:.3f}\t{oi}\t{ti}\t{report_text(report)}")
        return 0
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    vextrane, out_dir = argv[1], argv[2]
    os.makedirs(out_dir, exist_ok=True)
    rows = read_table()
    failed = 0
    for key in argv[3:]:
        if key not in rows:
            print(f"FAIL {key}: no row in {TABLE}")
            failed += 1
            continue
        failed += not check(vextrane, out_dir, key, rows[key])
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
