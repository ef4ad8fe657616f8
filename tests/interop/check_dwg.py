#!/usr/bin/python3
"""Reads one of our DWG samples with one independent reader and checks that it reports the
entities of NAME.expected.jsonl: same type, space, layer and colour, and the geometry within
1e-9. Exit 0 when all match; any missing reader, rejected file or mismatch fails.

usage: check_dwg.py ORACLES_DIR SAMPLES_DIR NAME libredwg_web|libdxfrw_web|gdal|tables

"tables" checks NAME.tables.json (layers, linetypes, entities' linetype and lineweight, block
records' names and flags) through
LibreDWG (dwg_tables.mjs beside this script).
"""
import json
import math
import os
import subprocess
import sys
import tempfile

# node without background tasks: an exit while a background compilation waits for a garbage
# collection deadlocks node 20 (seen now and then under load: the dump done, the process stuck).
NODE = ["node", "--single-threaded"]


TOL = 1e-9
# Colours of the standard indices 1 to 6 as GDAL reports them.
GDAL_RGB = {1: "#FF0000", 2: "#FFFF00", 3: "#00FF00", 4: "#00FFFF", 5: "#0000FF", 6: "#FF00FF"}
# Kinds GDAL's DWG driver turns into features (it has no hatches, inserts or meshes).
GDAL_TYPES = {"LINE", "CIRCLE", "ARC", "POINT", "ELLIPSE", "LWPOLYLINE", "TEXT", "SOLID", "POLYLINE3D"}


def gdal_type(exp):
    if exp["type"] == "POLYLINE" and exp.get("subtype") == "3d":
        return "POLYLINE3D"
    return exp["type"]
# Kinds a reader decodes but its dump does not list (the libredwg-web converter has no
# polyface meshes nor traces; its object list shows them decoded), or does not read (libdxfrw's
# DWG reader skips attributes and their definitions), as (type, subtype).
NOT_LISTED = {"libredwg_web": {("POLYLINE", "_pface"), ("TRACE", None)},
              "libdxfrw_web": {("ATTRIB", None), ("ATTDEF", None)}}


def spline_edges_as_libdxfrw(edges, version):
    """libdxfrw keeps of a hatch's spline edge only that it is one; from 2010 (AC1024), whose
    spline edges carry fit points it does not read, it loses the edges after one too."""
    out = []
    for e in edges:
        if e[0] == "spline":
            out.append(["SPLINE"])
            if version >= "AC1024":
                break
        else:
            out.append(e)
    return out


def within_reader_limits(oracle, exp, version):
    """The expectation as far as the reader can report it (the oracles' README lists these
    limits): on R13 to R2000 files libredwg-web drops the last vertex of old-style 3D
    polylines, and libdxfrw lists 3D polylines from DWG without vertices, keeps of a hatch's
    spline edge only that it is one (spline_edges_as_libdxfrw) and gives a spline from DWG
    without its weights."""
    if (exp["type"] == "HATCH" and oracle == "libredwg_web" and version >= "AC1024" and
            any(e[0] == "spline" for loop in exp.get("loops", []) for e in loop.get("edges", []))):
        # From 2010 LibreDWG ends a hatch at its first spline edge: its own DXF output of the
        # file has the edges up to that one and nothing after (no further edges, pattern or
        # seeds), whatever the bits after the spline's control points say; our reader and
        # libdxfrw read the pattern and seeds after it. What comes before it is compared.
        return {k: v for k, v in exp.items() if k in ("type", "space", "layer", "color", "pattern", "solid", "paths")}
    if exp["type"] == "HATCH" and oracle == "libdxfrw_web" and "loops" in exp:
        exp = dict(exp)
        exp["loops"] = [dict(loop, edges=spline_edges_as_libdxfrw(loop["edges"], version))
                        if "edges" in loop else loop for loop in exp["loops"]]
    if exp["type"] == "SPLINE" and oracle == "libdxfrw_web" and "weights" in exp:
        # libdxfrw reads a DWG spline's weights with its control points but lists none.
        exp = {k: v for k, v in exp.items() if k != "weights"}
    if exp["type"] == "POLYLINE" and exp.get("subtype") == "3d" and "vertices" in exp:
        exp = dict(exp)
        if oracle == "libredwg_web" and version <= "AC1015":
            exp["vertices"] = exp["vertices"][:-1]
        elif oracle == "libdxfrw_web":
            del exp["vertices"]
    return exp


def close(a, b, key=""):
    if isinstance(a, bool) or isinstance(b, bool):
        return bool(a) == bool(b)
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        if key.endswith("angle") or key == "rotation":  # degrees, compared on the circle
            d = abs((a - b + 180) % 360 - 180)
            return d <= TOL * max(1.0, abs(a))
        return abs(a - b) <= TOL * max(1.0, abs(a), abs(b))
    if isinstance(a, dict) and isinstance(b, dict):
        return set(a) == set(b) and all(close(a[k], b[k], k) for k in a)
    if isinstance(a, list) and isinstance(b, list):
        # A point may come with or without a zero z.
        if len(a) != len(b) and all(isinstance(v, (int, float)) for v in a + b):
            short, long_ = (a, b) if len(a) < len(b) else (b, a)
            return all(close(x, y, key) for x, y in zip(short, long_)) and all(
                abs(v) <= TOL for v in long_[len(short):])
        return len(a) == len(b) and all(close(x, y, key) for x, y in zip(a, b))
    return a == b


def matches(exp, got, space_known):
    if exp["type"] != got.get("type"):
        return False
    if space_known and exp["space"] != got.get("space"):
        return False
    for key, value in exp.items():
        if key in ("type", "space"):
            continue
        if key not in got:
            if key in ("layer", "color"):
                return False
            continue  # a reader that does not report a field cannot contradict it
        if not close(value, got[key], key):
            return False
    return True


def gdal_matches(exp, got):
    if gdal_type(exp) != got.get("type") or exp["layer"] != got.get("layer"):
        return False
    rgb = GDAL_RGB.get(exp["color"])
    if rgb and not str(got.get("color", "")).upper().startswith(rgb):
        return False
    pts = got.get("points")
    want = None
    if exp["type"] == "LINE":
        want = [exp["start"], exp["end"]]
    elif exp["type"] == "POINT":
        want = [exp["location"]]
    elif exp["type"] == "TEXT":
        want = [exp["insert"]]
    elif gdal_type(exp) == "POLYLINE3D":
        want = [v[:3] for v in exp["vertices"]]
    elif exp["type"] == "LWPOLYLINE" and all(v[2] == 0 for v in exp["vertices"]):
        want = [v[:2] for v in exp["vertices"]]
        if pts and len(pts) == len(want) + 1:  # a closed ring repeats its first point
            pts = pts[:-1]
    return want is None or close(want, pts)


def run_oracle(oracles, oracle, path, allow_fail=False):
    if oracle == "gdal":
        cmd = ["/usr/bin/python3", os.path.join(oracles, "dump_gdal.py"), path]
    else:
        cmd = NODE + [os.path.join(oracles, "dump_%s.mjs" % oracle), path]
    # The dump goes to a file, not a pipe: node may end a process before a pipe took all of
    # its output (seen under load as entities missing from the end of the dump).
    with tempfile.TemporaryFile(mode="w+") as out:
        p = subprocess.run(["timeout", "300"] + cmd, stdout=out, stderr=subprocess.PIPE, text=True)
        out.seek(0)
        stdout = out.read()
    if p.returncode == 3:
        sys.exit("FAIL: the reader's node packages are missing (scripts/install-deps.sh; ORACLES_NODE_DIR)")
    if p.returncode != 0 and not allow_fail:
        sys.exit("FAIL: %s rejected %s (exit %d)\n%s" % (oracle, path, p.returncode, p.stderr[-2000:]))
    records = [json.loads(l) for l in stdout.splitlines() if l.startswith("{")]
    summary = [l for l in p.stderr.splitlines() if l.startswith("SUMMARY")]
    return records, (json.loads(summary[-1][8:]) if summary else {})


def check_tables(oracles, samples, name):
    path = os.path.join(samples, name + ".dwg")
    with open(os.path.join(samples, name + ".tables.json")) as f:
        expected = json.load(f)
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dwg_tables.mjs")
    with tempfile.TemporaryFile(mode="w+") as out:
        p = subprocess.run(["timeout", "300"] + NODE + [script, oracles, path], stdout=out,
                           stderr=subprocess.PIPE, text=True)
        out.seek(0)
        stdout = out.read()
    if p.returncode != 0:
        sys.exit("FAIL: LibreDWG did not read the tables of %s (exit %d)\n%s" % (path, p.returncode, p.stderr[-2000:]))
    got = json.loads(stdout)
    problems = []
    for table in ("layers", "linetypes", "entities", "blocks"):
        pool = list(got[table])
        for exp in expected.get(table, []):
            for i, g in enumerate(pool):
                if all(close(v, g.get(k), k) for k, v in exp.items()):
                    del pool[i]
                    break
            else:
                near = [g for g in got[table] if g.get("name", g.get("layer")) == exp.get("name", exp.get("layer"))]
                problems.append("%s: not found %s; read %s" % (table, json.dumps(exp), json.dumps(near)[:300]))
    if problems:
        print("FAIL: tables of %s: %d problem(s)" % (name, len(problems)))
        for pr in problems:
            print("  " + pr)
        return 1
    print("ok: LibreDWG read the layers, linetypes, entity styles and blocks of %s" % name)
    return 0


def main():
    oracles, samples, name, oracle = sys.argv[1:5]
    if oracle == "tables":
        return check_tables(oracles, samples, name)
    path = os.path.join(samples, name + ".dwg")
    with open(os.path.join(samples, name + ".expected.jsonl")) as f:
        expected = [json.loads(l) for l in f if l.strip()]
    if oracle == "libdxfrw_web" and not expected:
        # libdxfrw's read() fails on every R2000 file, CAD programs' own included; it is
        # judged by the entities, so a drawing without entities is judged by its block records.
        got, summary = run_oracle(oracles, oracle, path, allow_fail=True)
        if summary.get("blocks") == 2 and not got:
            print("ok: libdxfrw_web read %s: its two space records, no entities" % name)
            return 0
        sys.exit("FAIL: libdxfrw_web on %s: %s" % (name, summary))
    got, summary = run_oracle(oracles, oracle, path)
    if oracle == "libredwg_web" and summary.get("error_bits", 0) >= 128:
        sys.exit("FAIL: libredwg reports a critical error: %s" % summary)
    with open(path, "rb") as f:
        version = f.read(6).decode("ascii", "replace")
    expected = [within_reader_limits(oracle, e, version) for e in expected
                if (e["type"], e.get("subtype")) not in NOT_LISTED.get(oracle, ())]
    inserts = any(e["type"] == "INSERT" for e in expected)
    if oracle == "gdal":
        expected = [e for e in expected if e["space"] == "model" and gdal_type(e) in GDAL_TYPES]
        got = [g for g in got if g.get("type") in GDAL_TYPES]
    problems = []
    unmatched = list(got)
    for exp in expected:
        for i, g in enumerate(unmatched):
            ok = gdal_matches(exp, g) if oracle == "gdal" else matches(exp, g, "space" in g)
            if ok:
                del unmatched[i]
                break
        else:
            problems.append("not found: %s" % json.dumps(exp))
    for g in unmatched:
        if oracle == "gdal" and inserts:
            continue  # GDAL lists the contents of inserted blocks as features of their own
        problems.append("unexpected: %s" % json.dumps(g)[:300])
    if problems:
        print("FAIL: %s, %s: %d problem(s)" % (oracle, name, len(problems)))
        for p in problems[:20]:
            print("  " + p)
        return 1
    print("ok: %s read %s with its %d entities" % (oracle, name, len(expected)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
