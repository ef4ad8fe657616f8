#!/usr/bin/python3
"""Our reader's LAYOUT, VPORT, DIMSTYLE and MLINESTYLE values of a DWG file against LibreDWG's
(dwgread -O JSON), field by field: every field our dump names must be in LibreDWG's object of
the same handle with the same value (reals within 1e-9 relative, handles by their absolute
value, colours by index before 2004 and by method and value from 2004, where the index is not
used). Exit 0 when all agree, 1 otherwise (each difference printed), 2 on bad usage.

usage: compare_objects.py TOOLS_DIR DUMP_PROGRAM FILE.dwg
LibreDWG's programs are taken from $VEXTRANE_LIBREDWG_DIR when it is set, else from TOOLS_DIR.
"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile

TOL = 1e-9
TIMEOUT_S = 240
KINDS = {"LAYOUT", "VPORT", "DIMSTYLE", "MLINESTYLE"}


def libredwg_objects(tools, path):
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "file.json")
        subprocess.run([os.path.join(tools, "dwgread"), "-O", "JSON", "-o", out, path],
                       capture_output=True, timeout=TIMEOUT_S)
        with open(out, encoding="utf-8", errors="replace") as f:
            text = f.read()
    doc = json.loads(re.sub(r"(?<![\w\"])-?(nan|inf)(?![\w\"])", "0", text))
    return {o["handle"][-1]: o for o in doc.get("OBJECTS", []) if o.get("object") in KINDS}


def same(ours, theirs, newer):
    if isinstance(ours, dict) and "handle" in ours:
        ref = theirs if isinstance(theirs, list) else [0]
        return ours["handle"] == (ref[-1] if ref else 0)
    if isinstance(ours, dict) and "rgb" in ours:
        if not isinstance(theirs, dict):
            return False
        if newer:
            return ours["rgb"] == theirs.get("rgb", "00000000")
        return ours["index"] == theirs.get("index", 0)
    if isinstance(ours, list):
        return (isinstance(theirs, list) and len(ours) == len(theirs) and
                all(same(a, b, newer) for a, b in zip(ours, theirs)))
    if isinstance(ours, float) or isinstance(theirs, float):
        try:
            return math.isclose(float(ours), float(theirs), rel_tol=TOL, abs_tol=TOL)
        except (TypeError, ValueError):
            return False
    return ours == theirs


def compare(ours, theirs, newer, where, problems):
    for key, value in ours.items():
        if key in ("object", "handle"):
            continue
        if key == "lines" and isinstance(theirs.get(key), list):
            for k, (a, b) in enumerate(zip(value, theirs[key])):
                compare(a, b, newer, "%s line %d" % (where, k), problems)
            if len(value) != len(theirs[key]):
                problems.append("%s: %d lines, LibreDWG %d" % (where, len(value), len(theirs[key])))
            continue
        if key == "viewports" and not value and key not in theirs:
            continue  # LibreDWG leaves an empty list out
        if key not in theirs:
            if value in ("", 0, 0.0) or value == {"handle": 0}:
                continue  # LibreDWG leaves some empty values out
            problems.append("%s.%s: ours %s, LibreDWG has none" % (where, key, json.dumps(value)))
        elif not same(value, theirs[key], newer):
            problems.append("%s.%s: ours %s, LibreDWG %s" % (where, key, json.dumps(value), json.dumps(theirs[key])))


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    tools, dump, path = os.environ.get("VEXTRANE_LIBREDWG_DIR") or argv[1], argv[2], argv[3]
    if not os.path.exists(os.path.join(tools, "dwgread")):
        print("LibreDWG's programs are not in %s: run tests/tools/libredwg/build.sh" % tools)
        return 1
    with open(path, "rb") as f:
        newer = f.read(6).decode("latin1") >= "AC1018"
    r = subprocess.run([dump, path], capture_output=True, text=True, timeout=TIMEOUT_S)
    if r.returncode != 0:
        print("our reader failed: %s" % r.stderr)
        return 1
    ours = [json.loads(line) for line in r.stdout.splitlines() if line.strip()]
    theirs = libredwg_objects(tools, path)
    problems = []
    for o in ours:
        if "error" in o:
            problems.append("object %d: our reader: %s" % (o["handle"], o["error"]))
            continue
        where = "%s %d" % (o["object"], o["handle"])
        t = theirs.get(o["handle"])
        if t is None:
            problems.append("%s: LibreDWG has no such object" % where)
            continue
        compare(o, t, newer, where, problems)
    missing = sorted(set(theirs) - {o["handle"] for o in ours})
    for h in missing:
        problems.append("%s %d: LibreDWG reads it, our reader does not" % (theirs[h]["object"], h))
    for p in problems:
        print("%s: %s" % (path, p))
    print("%s: %d objects compared, %d differences" % (path, len(ours), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
