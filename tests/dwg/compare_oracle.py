#!/usr/bin/env python3
"""Compares what our DWG reader takes from a file with what an independent reader reports.

Usage: compare_oracle.py OURS_TOOL ORACLE_SCRIPT FILE.dwg

OURS_TOOL is tests/dwg/dwg_entities (our reader, records in the oracle form); ORACLE_SCRIPT one of
the dump scripts of tests/oracles. Entities are matched by handle, in model space and
in block definitions (GDAL gives no handles: each entity it lists must be one of ours). For each: the kind, the layer, the colour and the geometry (within 1e-9,
relative to the size of the values) must agree. A difference that is a documented limit of that
reader is counted and listed as such; any other difference fails. A missing oracle fails too.
"""
import json
import math
import os
import re
import subprocess
import tempfile
import sys

# node without background tasks: an exit while a background compilation waits for a garbage
# collection deadlocks node 20 (seen now and then under load: the dump done, the process stuck).
NODE = ["node", "--single-threaded"]


TOL = 1e-9

# Which of our records a record type of the oracles corresponds to.
OUR_TYPE = {
    "LWPOLYLINE": "POLYLINE",
    "POLYLINE": "POLYLINE",
}


# Entity kinds that the libredwg-web dump does not list (its converter leaves them out).
LIBREDWG_UNLISTED = {"TRACE", "REGION", "ARC_DIMENSION", "LIGHT", "MESH", "POLYFACE", "PDFUNDERLAY"}

# Files in which an oracle leaves out more kinds: (oracle, file) -> (kinds, why).
UNLISTED_IN_FILE = {
    ("libredwg-web", "acadsharp__sample_AC1018.dwg"): (
        {"WIPEOUT", "ACAD_TABLE", "MULTILEADER", "IMAGE"},
        "libredwg-web: reads this 2004 file with errors and lists none of its WIPEOUT, ACAD_TABLE, "
        "MULTILEADER and IMAGE entities (it lists them in the 2010 to 2018 saves)"),
}

# Files libdxfrw-web cannot read although they hold entities: file -> why.
LIBDXFRW_UNREADABLE = {
    "acadsharp__sample_AC1021.dwg":
        "libdxfrw-web fails on the tables of this 2007 file (BAD_READ_TABLES); LibreDWG reads it as we do",
}

UNICODE_ESCAPE = re.compile(r"\\U\+([0-9A-Fa-f]{4})")


def decode_escapes(text):
    return UNICODE_ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), text)


def version_of(path):
    with open(path, "rb") as f:
        return f.read(6).decode("latin-1")


def run(cmd, timeout=300):
    # stdout goes to a file, not a pipe: the node dumpers may exit before a pipe has taken
    # the end of their output.
    with tempfile.TemporaryFile(mode="w+") as out:
        p = subprocess.run(cmd, stdout=out, stderr=subprocess.PIPE, text=True, timeout=timeout)
        out.seek(0)
        return p.returncode, out.read(), p.stderr


def records(text):
    out = []
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("{"):
            try:
                out.append(json.loads(line))
            except json.JSONDecodeError:
                out.append({"type": "?unreadable", "handle": "?", "space": "?"})
    return out


def close(a, b):
    if a is None or b is None:
        return a is None and b is None
    return abs(a - b) <= TOL * max(1.0, abs(a), abs(b))


def close_angle_deg(a, b):
    d = (a - b) % 360.0
    return min(d, 360.0 - d) <= TOL * max(1.0, abs(a), abs(b))


def points_close(p, q, dims=3):
    p = list(p) + [0.0] * (dims - len(p))
    q = list(q) + [0.0] * (dims - len(q))
    return all(close(p[i], q[i]) for i in range(dims))


class Comparison:
    def __init__(self, oracle, version="AC1015"):
        self.oracle = oracle
        self.version = version
        self.faults = []
        self.known = {}

    def fault(self, handle, what):
        self.faults.append(f"{handle}: {what}")

    def limit(self, reason):
        self.known[reason] = self.known.get(reason, 0) + 1


def polyline_vertices(rec):
    """Vertices of an oracle polyline as (x, y, z, bulge)."""
    out = []
    if rec["type"] == "LWPOLYLINE":
        z = rec.get("elevation", 0.0) or 0.0
        for v in rec.get("vertices", []):
            out.append((v[0], v[1], z, v[2] if len(v) > 2 else 0.0))
    else:
        for v in rec.get("vertices", []):
            out.append((v[0], v[1], v[2] if len(v) > 2 else 0.0, v[3] if len(v) > 3 else 0.0))
    return out


def compare_polyline(c, h, ours, theirs):
    mine = [tuple(v) for v in ours["vertices"]]
    if ours["closed"] and mine:
        # Our closed polylines repeat the first vertex at the end; the file does not.
        mine = mine[:-1]
    other = polyline_vertices(theirs)
    if theirs.get("closed", False) != ours["closed"]:
        c.fault(h, f"closed {ours['closed']} against {theirs.get('closed')}")
    old_style = theirs["type"] == "POLYLINE"
    if old_style and c.oracle == "libdxfrw-web" and not other:
        c.limit("libdxfrw-web: old-style POLYLINEs from DWG come without vertices")
        return
    if old_style and c.oracle == "libdxfrw-web" and len(other) < len(mine):
        # Which objects precede the polyline in the file decides how far it follows the vertex
        # chain; the vertices it gives are still compared with our first ones.
        c.limit("libdxfrw-web: old-style POLYLINEs from DWG come with only their first vertices")
        mine = mine[: len(other)]
    if old_style and c.oracle == "libredwg-web" and len(other) == len(mine) - 1:
        c.limit("libredwg-web: drops the last vertex of old-style POLYLINEs of R13 to R2000")
        mine = mine[: len(other)]
    if len(mine) != len(other):
        c.fault(h, f"{len(mine)} vertices against {len(other)}")
        return
    for i, (a, b) in enumerate(zip(mine, other)):
        if not (close(a[0], b[0]) and close(a[1], b[1]) and close(a[2], b[2]) and close(a[3], b[3])):
            c.fault(h, f"vertex {i} {a} against {b}")
            return


def compare_geometry(c, h, ours, theirs):
    t = theirs["type"]
    if t == "LINE":
        if not (points_close(ours["start"], theirs["start"]) and points_close(ours["end"], theirs["end"])):
            c.fault(h, f"line {ours['start']}-{ours['end']} against {theirs['start']}-{theirs['end']}")
    elif t in ("CIRCLE", "ARC"):
        if not (points_close(ours["center"], theirs["center"]) and close(ours["radius"], theirs["radius"])):
            c.fault(h, f"centre/radius {ours['center']} {ours['radius']} against {theirs['center']} {theirs['radius']}")
        if t == "ARC" and not (close_angle_deg(ours["start_angle"], theirs["start_angle"])
                               and close_angle_deg(ours["end_angle"], theirs["end_angle"])):
            c.fault(h, f"angles {ours['start_angle']} {ours['end_angle']} against "
                       f"{theirs['start_angle']} {theirs['end_angle']}")
    elif t == "ELLIPSE":
        m = theirs["major_axis"]
        semi = math.sqrt(sum(x * x for x in m))
        ok = (points_close(ours["center"], theirs["center"]) and close(ours["semi_major"], semi)
              and close(ours["semi_minor"], semi * theirs["ratio"])
              and close(ours["rotation"], math.atan2(m[1], m[0]))
              and close(ours["start_param"], theirs["start_param"])
              and close(ours["end_param"], theirs["end_param"]))
        if not ok:
            c.fault(h, f"ellipse {ours} against {theirs}")
    elif t in ("LWPOLYLINE", "POLYLINE"):
        compare_polyline(c, h, ours, theirs)
    elif t == "POINT":
        if not points_close(ours["location"], theirs["location"]):
            c.fault(h, f"point {ours['location']} against {theirs['location']}")
    elif t in ("TEXT", "MTEXT", "ATTRIB", "ATTDEF"):
        if t in ("ATTRIB", "ATTDEF") and "tag" in theirs and ours.get("tag") != theirs["tag"]:
            c.fault(h, f"tag {ours.get('tag')!r} against {theirs['tag']!r}")
        if "text" not in theirs:
            c.limit(f"{c.oracle}: gives an attribute without its text")
            return
        text = theirs["text"]
        if c.oracle == "libdxfrw-web" and text != ours["text"] and decode_escapes(text) == ours["text"]:
            c.limit("libdxfrw-web: gives the characters beyond ASCII of 2007+ texts as \\U+XXXX escapes")
            text = ours["text"]
        if (c.oracle == "libdxfrw-web" and t == "MTEXT" and text != ours["text"] and c.version >= "AC1032"
                and len(ours["text"]) > 250):
            c.limit("libdxfrw-web: misreads the text of an MTEXT of more than 250 characters in 2018 files")
            text = ours["text"]
        ok = (ours["text"] == text and points_close(ours["insert"], theirs["insert"], 2)
              and close(ours["height"], theirs["height"])
              and close_angle_deg(ours["rotation"], theirs.get("rotation", 0.0)))
        if not ok:
            c.fault(h, f"text {ours['text']!r} {ours['insert']} {ours['height']} {ours['rotation']} against "
                       f"{theirs['text']!r} {theirs['insert']} {theirs['height']} {theirs.get('rotation')}")
    elif t == "INSERT":
        ok = (ours["name"] == theirs["name"] and points_close(ours["insert"], theirs["insert"])
              and points_close(ours["scale"], theirs["scale"])
              and close_angle_deg(ours["rotation"], theirs["rotation"]))
        if not ok:
            c.fault(h, f"insert {ours} against {theirs}")
    elif t in ("SOLID", "TRACE"):
        corners = theirs.get("corners", [])
        if len(corners) != len(ours["corners"]):
            c.fault(h, "corner count")
            return
        z_lost = False
        for a, b in zip(ours["corners"], corners):
            if not points_close(a, b, 2):
                c.fault(h, f"corner {a} against {b}")
                return
            if len(b) < 3 or not close(a[2], b[2]):
                z_lost = True
        if z_lost:
            c.limit(f"{c.oracle}: SOLID corners come 2D")
    elif t == "3DFACE":
        corners = theirs.get("corners", [])
        if len(corners) != 4 or not all(points_close(a, b) for a, b in zip(ours["corners"], corners)):
            c.fault(h, f"3dface {ours['corners']} against {corners}")
    elif t in ("RAY", "XLINE"):
        if not (points_close(ours["start"], theirs["start"]) and points_close(ours["direction"], theirs["direction"])):
            c.fault(h, f"{t.lower()} {ours['start']} {ours['direction']} against {theirs['start']} {theirs['direction']}")
    elif t == "SPLINE":
        compare_spline(c, h, ours, theirs)
    elif t in ("MLINE", "WIPEOUT"):
        def lists_close(a, b):
            if isinstance(a, list) and isinstance(b, list):
                return len(a) == len(b) and all(lists_close(x, y) for x, y in zip(a, b))
            return close(a, b)
        fields = (("scale", "flags", "base", "vertices", "miters", "params") if t == "MLINE" else
                  ("origin", "u", "v", "size", "clip_type", "clip"))
        for field in fields:
            if field in theirs and not lists_close(ours[field], theirs[field]):
                c.fault(h, f"mline {field} {ours[field]} against {theirs[field]}")
    elif t == "TOLERANCE":
        if not (points_close(ours["insert"], theirs["insert"]) and points_close(ours["direction"], theirs["direction"])
                and ours["text"] == theirs.get("text", ours["text"])):
            c.fault(h, f"tolerance {ours} against {theirs}")
    elif t == "DIMENSION":
        if "block" in theirs and ours["block"] != theirs["block"]:
            c.fault(h, f"dimension block {ours['block']!r} against {theirs['block']!r}")
        if theirs.get("measurement") is not None and not close(ours["measurement"], theirs["measurement"]):
            c.fault(h, f"dimension measurement {ours['measurement']} against {theirs['measurement']}")
    elif t == "HATCH":
        if "pattern" not in theirs:
            c.limit(f"{c.oracle}: gives no HATCH pattern or paths")
        elif ours["pattern"] != theirs.get("pattern") or ours["loops"] != theirs.get("paths", ours["loops"]):
            c.fault(h, f"hatch {ours} against {theirs}")
        elif "pattern_line_count" in theirs and (
                ours["pattern_lines"] != theirs["pattern_line_count"] or
                not close(ours["pattern_scale"], theirs["pattern_scale"]) or
                not close_angle_deg(ours["pattern_angle"], theirs["pattern_angle"])):
            c.fault(h, f"hatch pattern {ours} against {theirs}")


def compare_spline(c, h, ours, theirs):
    """Degree, knots, control points, weights and fit points; a reader that gives no weights of a
    spline whose weights are all 1 agrees with one that lists them."""
    def weights(r):
        w = r.get("weights") or []
        return [] if all(close(x, 1.0) for x in w) else w
    def numbers_close(a, b):
        return len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))
    def points_all_close(a, b):
        return len(a) == len(b) and all(points_close(p, q) for p, q in zip(a, b))
    if theirs.get("degree") is not None and ours["degree"] != theirs["degree"]:
        c.fault(h, f"spline degree {ours['degree']} against {theirs['degree']}")
    if not points_all_close(ours["control_points"], theirs.get("control_points", [])):
        c.fault(h, f"spline control points {ours['control_points']} against {theirs.get('control_points')}")
    if "knots" in theirs and not numbers_close(ours["knots"], theirs["knots"]):
        c.fault(h, f"spline knots {ours['knots']} against {theirs['knots']}")
    if "weights" in theirs and not numbers_close(weights(ours), weights(theirs)):
        c.fault(h, f"spline weights {ours['weights']} against {theirs['weights']}")
    if not points_all_close(ours["fit_points"], theirs.get("fit_points", [])):
        c.fault(h, f"spline fit points {ours['fit_points']} against {theirs.get('fit_points')}")


def on_circle(points, center, radius):
    return all(close(math.hypot(p[0] - center[0], p[1] - center[1]), radius) for p in points)


def compare_gdal(c, ours, theirs):
    """GDAL gives no handles and reads a part of a file: every entity it lists must be one of
    ours (same kind, layer and geometry); curves come as point lists on our circle."""
    model = [o for o in ours if o["space"] == "model"]
    used = set()

    def take(pred):
        for k, o in enumerate(model):
            if k not in used and pred(o):
                used.add(k)
                return o
        return None

    for t in theirs:
        kind, pts, layer = t["type"], t.get("points", []), t.get("layer")
        same_layer = lambda o: o["layer"] == layer
        if kind == "LINE":
            ok = take(lambda o: o["type"] == "LINE" and same_layer(o) and points_close(o["start"], pts[0], 2)
                      and points_close(o["end"], pts[-1], 2))
            if ok and not close(pts[0][2], ok["start"][2]):
                c.limit("gdal: LINE z values misread (libopencad; libredwg-web agrees with ours)")
        elif kind == "POINT":
            ok = take(lambda o: o["type"] == "POINT" and same_layer(o) and points_close(o["location"], pts[0]))
        elif kind == "TEXT":
            ok = take(lambda o: o["type"] == "TEXT" and same_layer(o) and o["text"] == t.get("text")
                      and points_close(o["insert"], pts[0], 2))
        elif kind in ("CIRCLE", "ARC"):
            def circle(o):
                if o["type"] != kind or not same_layer(o) or not on_circle(pts, o["center"], o["radius"]):
                    return False
                return True
            ok = take(circle)
            if ok and kind == "ARC":
                c.limit("gdal: ARC compared by its circle (its CAD driver samples arcs from a start of its own)")
        elif kind in ("LWPOLYLINE", "POLYLINE3D"):
            def polyline(o):
                if o["type"] != "POLYLINE" or not same_layer(o):
                    return False
                v = o["vertices"][:-1] if o["closed"] else o["vertices"]
                if any(x[3] != 0 for x in v):
                    return points_close(v[0], pts[0], 2)  # GDAL flattens the arcs of bulges
                return len(v) == len(pts) and all(points_close(a, b, 3) for a, b in zip(v, pts))
            ok = take(polyline)
        else:
            c.limit(f"gdal: {kind} compared by being listed only")
            continue
        if ok is None:
            c.fault("?", f"GDAL's {kind} on {layer!r} at {pts[:1]} is none of ours")
    c.limit(f"gdal: lists {len(theirs)} of our {len(model)} model space entities (it stops early or skips kinds)")


def main():
    ours_tool, oracle_script, dwg = sys.argv[1:4]
    oracle = ("libredwg-web" if "libredwg" in oracle_script else
              "gdal" if "gdal" in oracle_script else "libdxfrw-web")
    if not os.path.exists(oracle_script):
        print(f"FAIL: the oracle {oracle_script} is missing")
        return 1
    rc, out, err = run([ours_tool, dwg])
    if rc != 0:
        print(f"FAIL: our reader: {err.strip()}")
        return 1
    ours = records(out)
    env_dir = os.environ.get("ORACLES_NODE_DIR", "")
    if oracle == "gdal":
        rc, oout, oerr = run(["timeout", "120", "/usr/bin/python3", oracle_script, dwg])
        if rc == 1 and "does not support this version of CAD file" in oerr:
            print(f"{os.path.basename(dwg)} against gdal: known limit: libopencad takes this AC1015 file "
                  "for another version and reads nothing")
            return 0
        if rc != 0:
            print(f"FAIL: GDAL did not read the file (exit {rc}): {oerr.strip()[-400:]}")
            return 1
        c = Comparison(oracle)
        compare_gdal(c, ours, records(oout))
        print(f"{os.path.basename(dwg)} against gdal")
        for reason, n in sorted(c.known.items()):
            print(f"  known limit ({n}x): {reason}")
        if c.faults:
            print(f"FAIL: {len(c.faults)} differences")
            for f in c.faults[:40]:
                print("  " + f)
            return 1
        print("  agree")
        return 0
    rc, oout, oerr = run(["timeout", "120"] + NODE + [oracle_script, dwg])
    if rc == 3:
        print(f"FAIL: the oracle's node packages are missing (ORACLES_NODE_DIR={env_dir!r})")
        return 1
    if rc not in (0, 1):
        print(f"FAIL: the oracle did not run (exit {rc}): {oerr.strip()[-400:]}")
        return 1
    theirs = [r for r in records(oout) if r.get("space") != "paper"]
    name = os.path.basename(dwg)
    if rc == 1 and not theirs:
        if oracle == "libdxfrw-web" and not ours:
            print(f"{name} against {oracle}: known limit: libdxfrw-web refuses a drawing without entities "
                  "(it fails on the header's unset extents)")
            return 0
        if oracle == "libdxfrw-web" and name in LIBDXFRW_UNREADABLE:
            print(f"{name} against {oracle}: known limit: {LIBDXFRW_UNREADABLE[name]}")
            return 0
        print(f"FAIL: the oracle could not read the file: {oerr.strip()[-400:]}")
        return 1
    unlisted, unlisted_why = UNLISTED_IN_FILE.get((oracle, name), (set(), ""))

    c = Comparison(oracle, version_of(dwg))
    mine = {(r["space"], r["handle"]): r for r in ours}
    seen = set()
    for t in theirs:
        if t["type"] == "?unreadable":
            c.limit(f"{oracle}: printed a record that is no valid JSON")
            continue
        key = (t["space"], t["handle"])
        o = mine.get(key)
        if o is None and t["space"].startswith("block:"):
            # A dynamic block: libredwg-web names it by its true name (kept in extended data);
            # we keep the name of its block record ("*U..."), as CAD programs list it.
            alt = [r for r in ours if r["handle"] == t["handle"] and r["space"].startswith("block:*U")]
            if alt:
                c.limit(f"{oracle}: names a dynamic block by its true name")
                o = alt[0]
                key = (o["space"], o["handle"])
        multiline = ("ours: multi-line attributes of 2018 files (with an embedded MTEXT) are not read: a "
                     "definition is kept as an entity of the other kind, a value is left out")
        if o is None and t["type"] == "ATTRIB" and c.version >= "AC1032":
            c.limit(multiline)
            continue
        if o is not None and t["type"] == "ATTDEF" and "tag" not in o and c.version >= "AC1032":
            c.limit(multiline)
            seen.add(key)
            continue
        if o is None:
            c.fault(t["handle"], f"{t['type']} in {t['space']} which we did not read")
            continue
        seen.add(key)
        want = OUR_TYPE.get(t["type"], t["type"])
        if t["type"] == "POLYLINE" and (t.get("subtype") == "pface" or (t.get("flags", 0) & 64)):
            want = "POLYFACE"
        if t["type"] == "POLYLINE" and (t.get("subtype") == "mesh" or (t.get("flags", 0) & 16)):
            # Polygon meshes are kept as entities without geometry (the import skips them).
            if o["type"] == "POLYLINE" and o["kind"] == "VDOTHER":
                c.limit("ours: polygon meshes are kept without their vertices")
                continue
        if o["type"] != want:
            c.fault(t["handle"], f"type {o['type']} against {t['type']}")
            continue
        if o["layer"] != t["layer"]:
            c.fault(t["handle"], f"layer {o['layer']!r} against {t['layer']!r}")
        if "color" in t and o["color"] != t["color"]:
            c.fault(t["handle"], f"colour {o['color']} against {t['color']}")
        if oracle == "libredwg-web" and t.get("rgb") != o.get("true_color"):
            if t.get("rgb") is None:
                # The DXF twins of these drawings hold the true colour with a transparency.
                c.limit("libredwg-web: gives no true colour for an entity that also has a transparency")
            else:
                c.fault(t["handle"], f"true colour {o.get('true_color')} against {t.get('rgb')}")
        if "extrusion" in t:
            c.limit("entity with an extrusion: compared in world coordinates is not done here")
            continue
        if want == "POLYFACE":
            # Their vertex lists of a polyface mix its points and its faces: compared by count.
            if not t.get("vertices"):
                c.limit(f"{oracle}: gives a polyface mesh without vertices")
            elif (oracle == "libdxfrw-web" and c.version >= "AC1018"
                  and all(not any(v) for v in t["vertices"][1:])):
                c.limit("libdxfrw-web: gives a polyface mesh of 2004+ as its first vertex and zeros")
            elif oracle == "libdxfrw-web" and len(t["vertices"]) not in (o["vertex_count"], o["vertex_count"] + o["face_count"]):
                # Its vertex list of an R2000 polyface depends on the handles around it: the
                # first vertex and zeros, too few or too many, or no polyface at all, on AutoCAD's
                # files and ours alike; LibreDWG's dwgread reads every vertex and face of ours.
                c.limit("libdxfrw-web: gives a polyface mesh with another number of vertices")
            elif len(t["vertices"]) not in (o["vertex_count"], o["vertex_count"] + o["face_count"]):
                c.fault(t["handle"], f"polyface of {o['vertex_count']} vertices against {len(t['vertices'])}")
            continue
        compare_geometry(c, t["handle"], o, t)
    for key, o in mine.items():
        if key not in seen:
            if oracle == "libredwg-web" and o["type"] in LIBREDWG_UNLISTED:
                c.limit(f"libredwg-web: lists no {o['type']} entities")
            elif o["type"] in unlisted:
                c.limit(unlisted_why)
            elif oracle == "libdxfrw-web":
                c.limit(f"libdxfrw-web: lists no {o['type']} here (it misses entities)")
            else:
                c.fault(o["handle"], f"we read a {o['type']} in {o['space']} that the oracle does not list")

    counts = {}
    for o in ours:
        if o["space"] == "model":
            counts[o["type"]] = counts.get(o["type"], 0) + 1
    print(f"{os.path.basename(dwg)} against {oracle}: {len(ours)} entities of ours "
          f"({sum(counts.values())} in model space: {counts}), {len(theirs)} of theirs")
    for reason, n in sorted(c.known.items()):
        print(f"  known limit ({n}x): {reason}")
    if c.faults:
        print(f"FAIL: {len(c.faults)} differences")
        for f in c.faults[:40]:
            print("  " + f)
        return 1
    print("  agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
