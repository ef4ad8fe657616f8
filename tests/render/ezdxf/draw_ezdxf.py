#!/usr/bin/python3
"""Draws a DXF file with ezdxf's drawing add-on (through matplotlib) as a PNG of a given size
showing a given window of the drawing, so that it can be laid over our picture of the file.
Every entity of model space that ezdxf draws is drawn (but the kinds named by --leave-out). Written
to standard output as one JSON object: the kinds model space holds, the kinds ezdxf does not draw
and those it failed on (an exception of its drawing, caught so that the rest is drawn), counted.

Usage: draw_ezdxf.py IN.dxf OUT.png WIDTH HEIGHT XMIN YMIN XMAX YMAX [--leave-out KIND,KIND]
"""
import argparse
import collections
import json
import logging
import sys

import matplotlib

matplotlib.use("Agg")
logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)
logging.getLogger("ezdxf").setLevel(logging.ERROR)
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


class CountingFrontend(Frontend):
    """ezdxf's front end counting what it leaves undrawn rather than stopping at it."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.unsupported = collections.Counter()
        self.failed = collections.Counter()

    def skip_entity(self, entity, msg):
        if msg == "unsupported":
            self.unsupported[entity.dxftype()] += 1
        super().skip_entity(entity, msg)

    def draw_entity(self, entity, properties):
        try:
            super().draw_entity(entity, properties)
        except Exception:  # noqa: BLE001 - any fault of ezdxf's drawing of one entity
            self.failed[entity.dxftype()] += 1
            self.out.exit_entity(entity)


def read(path):
    try:
        return ezdxf.readfile(path)
    except (ezdxf.DXFStructureError, UnicodeDecodeError, ValueError):
        doc, _ = recover.readfile(path)
        return doc


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("src")
    p.add_argument("out")
    p.add_argument("width", type=int)
    p.add_argument("height", type=int)
    p.add_argument("window", type=float, nargs=4)
    p.add_argument("--leave-out", default="", help="kinds ezdxf does not draw here, comma-separated")
    p.add_argument("--layout", default="", help="a layout of paper space to draw in place of model space")
    a = p.parse_args(argv[1:])
    left_out = {k for k in a.leave_out.split(",") if k}
    doc = read(a.src)
    msp = doc.layouts.get(a.layout) if a.layout else doc.modelspace()
    kinds = collections.Counter(e.dxftype() for e in msp)
    fig = plt.figure(figsize=(a.width / DPI, a.height / DPI), dpi=DPI)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ctx = RenderContext(doc)
    ctx.set_current_layout(msp)
    props = LayoutProperties.from_layout(msp)
    props.set_colors("#ffffff")
    config = Configuration.defaults().with_changes(infinite_line_length=ENDLESS_LENGTH)
    frontend = CountingFrontend(ctx, MatplotlibBackend(ax), config=config)
    drawn = lambda e: e.dxftype() not in left_out  # noqa: E731
    try:
        frontend.draw_layout(msp, finalize=False, filter_func=drawn, layout_properties=props)
    except ValueError:
        # A draw order table ezdxf cannot read (LibreDWG's DXF of some DWG files): ezdxf stops at
        # it before drawing anything; the entities are drawn in the order of the file instead.
        frontend.draw_entities(msp, filter_func=drawn)
    xmin, ymin, xmax, ymax = a.window
    ax.set_xlim(xmin, xmax)
    ax.set_ylim(ymin, ymax)
    ax.set_aspect("auto")
    fig.savefig(a.out, dpi=DPI, facecolor="#ffffff")
    print(json.dumps({"kinds": dict(sorted(kinds.items())), "unsupported": dict(sorted(frontend.unsupported.items())),
                      "failed": dict(sorted(frontend.failed.items()))}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
