#!/usr/bin/python3
"""Inserts with uneven, mirrored and nested scales and turns, checked against ezdxf.

ezdxf writes a DXF file whose blocks hold polylines with bulges (and plain arcs and circles),
inserted with unequal or negative scales, turns and inside other inserts. `vextrane import
--json` lists what a host's loader receives from the file; the expected calls are made from
ezdxf's own explosion of the same inserts (Insert.virtual_entities(), nested inserts and
polylines with bulges exploded in turn), by the import's rules: a line is one AddLine, an arc
one AddArc (angles negated and swapped, as the y axis turns down), a circle two half arcs, and
an ellipse the arc of its mean radius from rotation + start to rotation + end (two half arcs
when it is full). The two lists must hold the same calls, in any order, angles compared modulo
a full turn.

usage: uneven_inserts_against_ezdxf.py VEXTRANE WORKDIR
       uneven_inserts_against_ezdxf.py --drawing OUT.dxf   (only writes the drawing: the
       fixture tests/render/fixtures/uneven_inserts.dxf, whose picture is compared with ezdxf's)"""
import json
import math
import os
import subprocess
import sys

import ezdxf

TWO_PI = 2 * math.pi
FULL_TURN_TOLERANCE = 0.01
TOLERANCE = 2e-4  # the loader's values are 32-bit floats


def make_drawing(path):
    doc = ezdxf.new("R2000")
    half = doc.blocks.new("HALF")  # a half circle of radius 1 below its chord
    half.add_lwpolyline([(0, 0, 1), (2, 0, 0)], format="xyb")
    mixed = doc.blocks.new("MIXED")  # lines and arcs of both senses, an arc and a circle
    mixed.add_lwpolyline([(0, 0, 0), (4, 0, 0.5), (4, 3, -0.3), (0, 3, 0), (0, 1, 0)], format="xyb")
    mixed.add_arc((6, 1), 1.5, 20, 160)
    mixed.add_circle((9, 0), 0.75)
    ring = doc.blocks.new("RING")  # a closed polyline of two half circles
    ring.add_lwpolyline([(0, 0, 1), (2, 0, 1)], format="xyb", close=True)
    # Blocks that insert others. ezdxf carries a nested insert as an insert, which only a map
    # without shear allows: the inner insert's turn meets an even outer scale, or both scales
    # are along the axes.
    outer = doc.blocks.new("OUTER")
    outer.add_blockref("MIXED", (1, 1), dxfattribs={"xscale": 1, "yscale": 2, "rotation": 45})
    outer.add_blockref("HALF", (-3, 0), dxfattribs={"xscale": -1, "yscale": 1})
    axes = doc.blocks.new("AXES")
    axes.add_blockref("MIXED", (1, 1), dxfattribs={"xscale": 1, "yscale": 2})
    axes.add_blockref("RING", (-3, 0), dxfattribs={"xscale": -1, "yscale": 0.5})
    msp = doc.modelspace()
    inserts = [
        ("HALF", (0, 0), 1, 3, 0),        # y scale 3: half an ellipse of semi-axes 3 and 1
        ("HALF", (10, 0), 2, -3, 30),     # turned, and mirrored by the negative y scale
        ("HALF", (20, 0), 2, 2, 15),      # even scale: arcs stay arcs
        ("HALF", (30, 0), -1, 1, 0),      # a mirror alone keeps them round
        ("MIXED", (0, 20), 3, 1, 10),
        ("MIXED", (20, 20), -1.5, 0.5, -40),
        ("RING", (40, 0), 1, 0.25, 60),
        ("OUTER", (0, 50), 2, 2, 20),     # nested
        ("OUTER", (30, 50), -1.5, 1.5, 0),
        ("AXES", (0, 80), 3, -1, 0),
        ("AXES", (30, 80), 0.5, 2, 180),
    ]
    for name, at, sx, sy, angle in inserts:
        msp.add_blockref(name, at, dxfattribs={"xscale": sx, "yscale": sy, "rotation": angle})
    doc.saveas(path)
    return doc


def exploded(entities):
    for e in entities:
        kind = e.dxftype()
        if kind == "INSERT":
            yield from exploded(e.virtual_entities())
        elif kind == "LWPOLYLINE":
            yield from exploded(e.virtual_entities())
        else:
            yield e


def arc_call(cx, cy, r, start, end):
    return ("AddArc", round(cx, 9), round(cy, 9), r, start, end)


def expected_calls(doc):
    calls = []
    for e in exploded(doc.modelspace()):
        kind = e.dxftype()
        if kind == "LINE":
            s, t = e.dxf.start, e.dxf.end
            calls.append(("AddLine", s.x, -s.y, t.x, -t.y))
        elif kind == "ARC":
            # ezdxf mirrors an arc by turning its extrusion down: its centre and angles are
            # then those of its own plane, seen from below.
            c = e.ocs().to_wcs(e.dxf.center)
            start, end = math.radians(e.dxf.start_angle), math.radians(e.dxf.end_angle)
            if e.dxf.extrusion.z < 0:
                start, end = math.pi - end, math.pi - start
            calls.append(arc_call(c.x, -c.y, e.dxf.radius, -end, -start))
        elif kind == "CIRCLE":
            c = e.ocs().to_wcs(e.dxf.center)
            calls.append(arc_call(c.x, -c.y, e.dxf.radius, 0, math.pi))
            calls.append(arc_call(c.x, -c.y, e.dxf.radius, math.pi, TWO_PI))
        elif kind == "ELLIPSE":
            c, major = e.dxf.center, e.dxf.major_axis
            semi_major = major.magnitude
            radius = (semi_major + semi_major * e.dxf.ratio) / 2
            rotation = math.atan2(major.y, major.x)
            start, end = e.dxf.start_param, e.dxf.end_param
            if e.dxf.extrusion.z < 0:  # its minor axis points the other way: the same curve
                start, end = -end, -start
            a1, a2 = rotation + start, rotation + end
            if abs(abs(a1 - a2) - TWO_PI) < FULL_TURN_TOLERANCE:
                calls.append(arc_call(c.x, -c.y, radius, 0, math.pi))
                calls.append(arc_call(c.x, -c.y, radius, math.pi, TWO_PI))
            else:
                calls.append(arc_call(c.x, -c.y, radius, -a2, -a1))
        else:
            raise SystemExit("unexpected entity from ezdxf: " + kind)
    return calls


def our_calls(vextrane, path):
    out = subprocess.run([vextrane, "import", "--json", path], capture_output=True, text=True, check=True)
    calls = []
    for line in out.stdout.splitlines():
        record = json.loads(line)
        if record["call"] in ("AddLine", "AddArc"):
            calls.append(tuple([record["call"]] + record["args"]))
    return calls


def same_angle(a, b):
    return abs(math.remainder(a - b, TWO_PI)) <= TOLERANCE * 10


def same(a, b):
    if a[0] != b[0]:
        return False
    if a[0] == "AddLine":
        return all(abs(x - y) <= TOLERANCE * max(1, abs(x)) for x, y in zip(a[1:], b[1:]))
    close = all(abs(x - y) <= TOLERANCE * max(1, abs(x)) for x, y in zip(a[1:4], b[1:4]))
    sweep_a, sweep_b = (a[5] - a[4]) % TWO_PI, (b[5] - b[4]) % TWO_PI
    return close and same_angle(a[4], b[4]) and same_angle(sweep_a, sweep_b)


def main():
    if sys.argv[1] == "--drawing":
        make_drawing(sys.argv[2])
        return 0
    vextrane, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    path = os.path.join(work, "uneven_inserts.dxf")
    expected = expected_calls(make_drawing(path))
    ours = our_calls(vextrane, path)
    missing = []
    left = list(ours)
    for call in expected:
        match = next((i for i, o in enumerate(left) if same(call, o)), None)
        if match is None:
            missing.append(call)
        else:
            left.pop(match)
    for call in missing:
        print("expected, not received:", call)
    for call in left:
        print("received, not expected:", call)
    print("%d calls expected, %d received, %d unmatched" % (len(expected), len(ours), len(missing) + len(left)))
    return 1 if missing or left else 0


if __name__ == "__main__":
    sys.exit(main())
