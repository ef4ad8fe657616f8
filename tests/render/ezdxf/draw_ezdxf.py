#!/usr/bin/python3
"""Draws a DXF file with ezdxf's drawing add-on (through matplotlib) as a PNG of a given size
showing a given window of the drawing, so that it can be laid over our picture of the file.
Only the kinds of entity our pictures show are drawn.

Usage: draw_ezdxf.py IN.dxf OUT.png WIDTH HEIGHT XMIN YMIN XMAX YMAX
"""
import sys

import logging

import matplotlib

matplotlib.use("Agg")
logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)
import matplotlib.pyplot as plt  # noqa: E402
import ezdxf  # noqa: E402
from ezdxf import recover  # noqa: E402
from ezdxf.addons.drawing import Frontend, RenderContext  # noqa: E402
from ezdxf.addons.drawing.config import Configuration  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402
from ezdxf.addons.drawing.properties import LayoutProperties  # noqa: E402

DPI = 100
# ezdxf draws an XLINE or a RAY as a line of this length (20 units by default, which a drawing
# of thousands of units shows as a dot): long enough to cross any window, as our picture does.
ENDLESS_LENGTH = 1e9
# The kinds of entity our pictures show; ezdxf draws more (multileaders, tables, images ...),
# which are left out of its picture so that the two show the same entities.
SHOWN = {"LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "TEXT", "MTEXT", "ATTRIB", "ATTDEF",
         "POINT", "INSERT", "SOLID", "TRACE", "HATCH", "DIMENSION", "LEADER", "SPLINE", "3DFACE", "XLINE", "RAY",
         "MLINE", "WIPEOUT", "TOLERANCE", "MULTILEADER", "ACAD_TABLE"}


def main(argv):
    if len(argv) != 9:
        print(__doc__, file=sys.stderr)
        return 2
    src, out = argv[1], argv[2]
    width, height = int(argv[3]), int(argv[4])
    xmin, ymin, xmax, ymax = (float(v) for v in argv[5:9])
    try:
        doc = ezdxf.readfile(src)
    except ezdxf.DXFStructureError:
        doc, _ = recover.readfile(src)
    msp = doc.modelspace()
    fig = plt.figure(figsize=(width / DPI, height / DPI), dpi=DPI)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ctx = RenderContext(doc)
    props = LayoutProperties.from_layout(msp)
    props.set_colors("#ffffff")
    config = Configuration.defaults().with_changes(infinite_line_length=ENDLESS_LENGTH)
    Frontend(ctx, MatplotlibBackend(ax), config=config).draw_layout(
        msp, finalize=False, filter_func=lambda e: e.dxftype() in SHOWN, layout_properties=props)
    ax.set_xlim(xmin, xmax)
    ax.set_ylim(ymin, ymax)
    ax.set_aspect("auto")
    fig.savefig(out, dpi=DPI, facecolor="#ffffff")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
