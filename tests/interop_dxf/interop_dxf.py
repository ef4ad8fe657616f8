#!/usr/bin/python3
"""DXF interoperability checks, run by ctest.

  interop_dxf.py written --tool T --oracles DIR --work W
      Writes the sample documents with our writer (T write W) and has ezdxf, libdxfrw and GDAL
      read each file: every reader must read it without error and report the entities we wrote
      (types, layers, colours, geometry within 1e-9). The records expected are worked out here
      from the document (T's JSON) by the mapping in docs/dxf.md, not by our writer.
  interop_dxf.py corpus FILE --tool T --oracles DIR
      Reads a corpus file with our reader (T read FILE) and with ezdxf, and compares kinds,
      counts per kind, layers, colours and geometry within 1e-9, space by space (model space
      and each block definition). Differences that are known limits are listed in KNOWN below.

A reader that is missing or fails to run fails the check: nothing is skipped silently.
"""
import argparse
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
FILL_PATTERNS = {1: "SOLID", 2: "LINE", 3: "ANSI31", 4: "ANSI31", 5: "LINE", 6: "NET", 7: "ANSI37"}
# The angle (degrees) of each fill code's pattern, the families of lines of each pattern (their
# angles at pattern angle 0, as in the standard pattern file) and the spacing of the lines
# (drawing units) for a base spacing of 0.125: docs/dxf.md.
FILL_ANGLES = {2: 90.0, 4: 90.0}
PATTERN_FAMILIES = {"LINE": [0.0], "ANSI31": [45.0], "NET": [0.0, 90.0], "ANSI37": [45.0, 135.0]}
FILL_SPACING = 3.0
BASE_SPACING = 0.125
GDAL_PURE = {1: "ff0000", 2: "ffff00", 3: "00ff00", 4: "00ffff", 5: "0000ff", 6: "ff00ff"}

# Differences between our reader and ezdxf that are understood, per corpus file:
# (space, index in that space or None for all, field, why).
KNOWN = {}


class Failures:
    def __init__(self):
        self.items = []

    def add(self, where, what):
        self.items.append(f"{where}: {what}")

    def report(self, title):
        if not self.items:
            print(f"{title}: OK")
            return 0
        print(f"{title}: {len(self.items)} difference(s)")
        for item in self.items[:200]:
            print("  " + item)
        return 1


def run(cmd, env=None, timeout=300):
    # stdout goes to a file, not a pipe: the node dumpers may exit before a pipe has taken
    # the end of their output.
    with tempfile.TemporaryFile(mode="w+") as out:
        p = subprocess.run(cmd, stdout=out, stderr=subprocess.PIPE, text=True, env=env, timeout=timeout)
        out.seek(0)
        return p.returncode, out.read(), p.stderr


def oracle(oracles, name, path, extra=()):
    """Runs one oracle; returns (records, summary). Raises on any failure to run or read."""
    env = dict(os.environ)
    env.setdefault("ORACLES_NODE_DIR", os.path.join(os.path.dirname(__file__), "..", "..", ".cache", "node"))
    if name == "ezdxf":
        cmd = ["/usr/bin/python3", os.path.join(oracles, "dump_ezdxf.py"), path]
    elif name == "gdal":
        cmd = ["/usr/bin/python3", os.path.join(oracles, "dump_gdal.py"), path]
    elif name == "libdxfrw":
        cmd = ["timeout", "120"] + NODE + [os.path.join(oracles, "dump_libdxfrw_web.mjs"), path]
    else:
        raise ValueError(name)
    code, out, err = run(cmd + list(extra), env=env)
    if name == "ezdxf" and code != 0 and "--recover" not in extra:
        # ezdxf 0.18 rejects some damaged R12 files unless it recovers them (its README).
        return oracle(oracles, name, path, list(extra) + ["--recover"])
    summary = None
    for line in err.splitlines():
        if line.startswith("SUMMARY "):
            summary = json.loads(line[8:])
    if code != 0 or summary is None or not summary.get("ok"):
        raise RuntimeError(f"{name} could not read {path} (exit {code}): {err.strip()[-800:]}")
    records = [json.loads(line) for line in out.splitlines() if line.strip()]
    return records, summary


def close(a, b, tol=TOL):
    return abs(a - b) <= tol * max(1.0, abs(a), abs(b))


def close_angle_deg(a, b):
    d = math.fmod(a - b, 360.0)
    d = min(abs(d), abs(abs(d) - 360.0))
    return d <= TOL * max(1.0, abs(a), abs(b))


def compare_value(f, where, field, want, got, angle=False):
    if isinstance(want, (list, tuple)):
        if not isinstance(got, (list, tuple)) or len(want) != len(got):
            f.add(where, f"{field}: want {want}, got {got}")
            return
        for i, (w, g) in enumerate(zip(want, got)):
            compare_value(f, where, f"{field}[{i}]", w, g, angle)
    elif isinstance(want, dict):
        if not isinstance(got, dict) or set(want) != set(got):
            f.add(where, f"{field}: want {want}, got {got}")
            return
        for key in want:
            compare_value(f, where, f"{field}.{key}", want[key], got[key], angle)
    elif isinstance(want, bool) or isinstance(want, str) or want is None:
        if want != got:
            f.add(where, f"{field}: want {want!r}, got {got!r}")
    elif isinstance(got, (int, float)) and not isinstance(got, bool):
        ok = close_angle_deg(want, got) if angle else close(want, got)
        if not ok:
            f.add(where, f"{field}: want {want!r}, got {got!r}")
    else:
        f.add(where, f"{field}: want {want!r}, got {got!r}")


# ------------------------------------------------------------------------------------------
# Texts as files hold them (code page 1252 with \U+XXXX escapes) and as readers give them.

UNICODE_ESCAPE = re.compile(r"\\U\+([0-9A-Fa-f]{4})")


def decode_escapes(s):
    out = []
    pos = 0
    for m in UNICODE_ESCAPE.finditer(s):
        out.append(s[pos:m.start()])
        out.append(chr(int(m.group(1), 16)))
        pos = m.end()
    out.append(s[pos:])
    # Pairs of surrogates into one character.
    return "".join(out).encode("utf-16", "surrogatepass").decode("utf-16")


def file_text(s):
    out = []
    for ch in s:
        try:
            out.append(ch.encode("cp1252").decode("latin-1"))
        except UnicodeEncodeError:
            for unit in ch.encode("utf-16-be"), :
                for i in range(0, len(unit), 2):
                    out.append("\\U+%04X" % int.from_bytes(unit[i:i + 2], "big"))
    return "".join(out)


# ------------------------------------------------------------------------------------------
# What the records of a document written by us must be.

def nearest_aci(rgb, stored):
    best, best_i = None, 7
    for i in range(1, 256):
        s = stored[i]
        d = sum((a - b) ** 2 for a, b in zip(rgb, s))
        if best is None or d < best:
            best, best_i = d, i
    return best_i


def edge_record(x):
    """A boundary edge of the document's JSON in the readers' record form (angles in degrees,
    as the file holds them)."""
    if x["type"] == "line":
        return ["line", *x["start"], *x["end"]]
    if x["type"] == "arc":
        return ["arc", *x["center"], x["radius"], math.degrees(x["start_angle"]), math.degrees(x["end_angle"]), x["ccw"]]
    if x["type"] == "ellipse":
        return ["ellipse", *x["center"], *x["major_axis"], x["ratio"], math.degrees(x["start_angle"]),
                math.degrees(x["end_angle"]), x["ccw"]]
    return ["spline", x["degree"], x["knots"], x["control_points"], x["weights"] or [1.0] * len(x["control_points"])]


def hatch_record(e):
    """A hatch of the document's JSON in the readers' record form: pattern, loops, seeds."""
    r = {"pattern": e["pattern"], "solid": e["solid"], "paths": len(e["loops"])}
    if not e["solid"]:
        lines = [[math.degrees(ln["angle"]), *ln["base"], *ln["offset"], ln["dashes"]] for ln in e["pattern_lines"]]
        r.update(pattern_angle=math.degrees(e["pattern_angle"]), pattern_scale=e["pattern_scale"],
                 pattern_lines=lines, pattern_line_count=len(lines))
    loops = []
    for loop in e["loops"]:
        if "vertices" in loop:
            loops.append({"flags": loop["flags"], "vertices": loop["vertices"]})
        else:
            loops.append({"flags": loop["flags"], "edges": [edge_record(x) for x in loop["edges"]]})
    r.update(loops=loops, seeds=e["seeds"])
    return r


def as_libdxfrw_reads(r):
    """libdxfrw keeps of a spline edge only that it is one, and no pattern lines or seeds."""
    if r.get("type") != "HATCH" or "loops" not in r:
        return r
    r = dict(r)
    r["loops"] = [dict(loop, edges=[x if x[0] != "spline" else ["SPLINE"] for x in loop["edges"]]) if "edges" in loop
                  else loop for loop in r["loops"]]
    return r


def as_listed_by(oracle_name, want):
    """The records of a space as a reader lists them: libdxfrw and GDAL read no attributes
    (ATTRIB, ATTDEF), GDAL gives a TRACE as a SOLID."""
    if oracle_name not in ("libdxfrw", "gdal"):
        return want
    listed = [r for r in want if r["type"] not in ("ATTRIB", "ATTDEF")]
    if oracle_name == "gdal":
        listed = [dict(r, type="SOLID") if r["type"] == "TRACE" else r for r in listed]
    return listed


def expected_records(doc, stored):
    palette = doc["palette"]

    def aci(c, standard):
        # Entities read from a file hold standard indices; those of drawing calls palette ones.
        if c in (0, 256):
            return c
        if c < 0 or c > 255:
            return 256
        if standard or palette[c] == stored[c]:
            return c
        return nearest_aci(palette[c], stored)

    def base(e, t, color=None):
        return {"type": t, "layer": e["layer"],
                "color": aci(e["color"] if color is None else color, e.get("standard_color", False))}

    def fill(e, out):
        if e.get("fill_pattern", 0):
            name = FILL_PATTERNS.get(e["fill_pattern"], "SOLID")
            r = base(e, "HATCH", e["fill_color"])
            r.update(pattern=name, solid=name == "SOLID", paths=1)
            if name != "SOLID":
                angle = FILL_ANGLES.get(e["fill_pattern"], 0.0)
                lines = []
                for family in PATTERN_FAMILIES[name]:
                    a = math.radians(family + angle)
                    lines.append([family + angle, 0.0, 0.0, -FILL_SPACING * math.sin(a), FILL_SPACING * math.cos(a), []])
                r.update(pattern_angle=angle, pattern_scale=FILL_SPACING / BASE_SPACING, pattern_lines=lines,
                         pattern_line_count=len(lines))
            out.append(r)

    def records(entities):
        out = []
        for e in entities:
            k = e["kind"]
            if k == "VDLINE":
                r = base(e, "LINE")
                r.update(start=e["start"], end=e["end"])
                out.append(r)
            elif k == "VDARC":
                rad, s, t = e["radius"], e["start_angle"], e["end_angle"]
                if rad < 0:
                    rad, s, t = -rad, s + math.pi, t + math.pi
                r = base(e, "ARC")
                r.update(center=e["center"], radius=rad, start_angle=math.degrees(s), end_angle=math.degrees(t))
                out.append(r)
                fill(e, out)
            elif k == "VDCIRCLE":
                r = base(e, "CIRCLE")
                r.update(center=e["center"], radius=abs(e["radius"]))
                out.append(r)
            elif k == "VDELLIPSE":
                if "x_extent" in e:
                    a, b = abs(e["x_extent"]) / 2, abs(e["y_extent"]) / 2
                    major, minor, rot = (a, b, 0.0) if a >= b else (b, a, math.pi / 2)
                    s, t = 0.0, 2 * math.pi
                else:
                    major, minor = e["semi_axes"]
                    rot, s, t = e["rotation"], e["start_angle"], e["end_angle"]
                r = base(e, "ELLIPSE")
                r.update(center=e["center"], major_axis=[major * math.cos(rot), major * math.sin(rot), 0.0],
                         ratio=minor / major, start_param=s, end_param=t)
                out.append(r)
            elif k == "VDRECT":
                c, w, h, rot = e["corner"], e["width"], e["height"], e["rotation"]
                pts = []
                for dx, dy in ((0, 0), (w, 0), (w, h), (0, h)):
                    pts.append([c[0] + dx * math.cos(rot) - dy * math.sin(rot),
                                c[1] + dx * math.sin(rot) + dy * math.cos(rot), 0.0])
                r = base(e, "LWPOLYLINE")
                r.update(closed=True, vertices=pts)
                out.append(r)
                fill(e, out)
            elif k in ("VDPOLYLINE", "VDBULGEPOLYLINE"):
                v = [list(p) for p in e["vertices"]]
                bulges = e.get("bulges", [0.0] * len(v))
                if e["closed"] and len(v) > 1 and v[0] == v[-1]:
                    v, bulges = v[:-1], bulges[:-1]
                r = base(e, "POLYLINE" if e.get("3d") else "LWPOLYLINE")
                r.update(closed=e["closed"], vertices=[[p[0], p[1], b] for p, b in zip(v, bulges)])
                if e.get("3d"):
                    r["vertices"] = [[p[0], p[1], p[2], 0.0] for p in v]
                out.append(r)
                fill(e, out)
            elif k == "VDTEXT":
                kind = ("MTEXT" if e.get("mtext") else "ATTRIB" if e.get("attribute") else
                        "ATTDEF" if e.get("attribute_definition") else "TEXT")
                r = base(e, kind)
                if kind in ("ATTRIB", "ATTDEF"):
                    r.update(tag=e["tag"], flags=e["attribute_flags"])
                r.update(text=e["text"], insert=e["point"], height=e["height"], rotation=math.degrees(e["rotation"]))
                if e.get("mtext"):
                    r.update(attachment=e["attachment"], width=e["width"], line_spacing=e["line_spacing"])
                else:
                    h, v = (e.get("justify") or "left baseline").split()
                    r.update(halign=HALIGN.index(h), valign=VALIGN.index(v), width=e.get("width_factor", 1.0),
                             oblique=math.degrees(e.get("oblique", 0.0)),
                             generation=(2 if e.get("backwards") else 0) | (4 if e.get("upside_down") else 0))
                    if "alignment" in e:
                        r["align_point"] = e["alignment"]
                out.append(r)
            elif k == "VDPOINT":
                r = base(e, "POINT")
                r.update(location=e["point"])
                out.append(r)
            elif k == "VDINSERT":
                r = base(e, "INSERT")
                r.update(name=e["block"], insert=e["insertion"], scale=e["scale"], rotation=math.degrees(e["rotation"]))
                out.append(r)
                if e["columns"] * e["rows"] > 1:
                    r["grid"] = e["columns"] * e["rows"]
            elif k == "VDPOLYFACE":
                r = base(e, "POLYLINE")
                r.update(vertex_records=len(e["vertices"]) + len(e["faces"]))
                out.append(r)
            elif k in ("VDSOLID", "VDTRACE"):
                r = base(e, "TRACE" if e.get("trace") else "SOLID")
                r.update(corners=e["corners"])
                out.append(r)
            elif k == "VDHATCH":
                r = base(e, "HATCH")
                r.update(hatch_record(e))
                out.append(r)
        return out

    spaces = {"model": records(doc["entities"])}
    for b in doc.get("blocks", []):
        spaces["block:" + b["name"]] = records(b["entities"])
    return spaces


# Which fields each reader reports, per type.
FIELDS = {
    "ezdxf": {"LINE": ["start", "end"], "ARC": ["center", "radius", "start_angle", "end_angle"],
              "CIRCLE": ["center", "radius"], "ELLIPSE": ["center", "major_axis", "ratio", "start_param", "end_param"],
              "LWPOLYLINE": ["closed", "vertices"], "POLYLINE": ["closed", "vertices", "vertex_records"],
              "TEXT": ["text", "insert", "height", "rotation", "halign", "valign", "align_point", "width", "oblique",
                       "generation"],
              "ATTRIB": ["text", "insert", "height", "rotation", "halign", "valign", "align_point", "width",
                         "oblique", "generation", "tag", "flags"],
              "ATTDEF": ["text", "insert", "height", "rotation", "halign", "valign", "align_point", "width",
                         "oblique", "generation", "tag", "flags"],
              "MTEXT": ["text", "insert", "height", "rotation", "attachment", "width", "line_spacing"],
              "POINT": ["location"], "INSERT": ["name", "insert", "scale", "rotation"], "SOLID": ["corners"],
              "HATCH": ["pattern", "solid", "paths", "pattern_angle", "pattern_scale", "pattern_lines", "loops",
                        "seeds"]},
    "libdxfrw": {"LINE": ["start", "end"], "ARC": ["center", "radius", "start_angle", "end_angle"],
                 "CIRCLE": ["center", "radius"], "ELLIPSE": ["center", "major_axis", "ratio", "start_param", "end_param"],
                 "LWPOLYLINE": ["closed", "vertices"], "POLYLINE": ["closed", "vertices", "vertex_records"],
                 "TEXT": ["text", "insert", "height", "rotation", "halign", "valign", "align_point"],
                 "MTEXT": ["insert", "height", "width"],
                 "POINT": ["location"], "INSERT": ["name", "insert", "scale", "rotation"], "SOLID": ["corners"],
                 "HATCH": ["pattern", "solid", "paths", "pattern_angle", "pattern_scale", "pattern_line_count",
                           "loops"]},
}
ANGLES = {"start_angle", "end_angle", "rotation", "pattern_angle"}
HALIGN = ["left", "center", "right", "aligned", "middle", "fit"]
VALIGN = ["baseline", "bottom", "middle", "top"]


def reported(rec, field):
    if field == "vertex_records":
        return len(rec.get("vertices", [])) if "vertex_records" in rec or True else None
    return rec.get(field)


def check_written(f, oracle_name, name, want_spaces, records):
    got_spaces = {}
    for r in records:
        got_spaces.setdefault(r.get("space", "model"), []).append(r)
    for space, want in want_spaces.items():
        if oracle_name == "gdal":
            if space != "model":
                continue  # GDAL lists model space only
            # GDAL gives each copy of a MINSERT grid as a feature of its own.
            want = [w for r in want for w in ([dict(r, type="AcDbMInsertBlock")] * r["grid"] if "grid" in r else [r])]
        want = as_listed_by(oracle_name, want)
        got = got_spaces.get(space, [])
        where = f"{oracle_name} {name} {space}"
        if [w["type"] for w in want] != [g["type"] for g in got]:
            f.add(where, f"types: want {[w['type'] for w in want]}, got {[g['type'] for g in got]}")
            continue
        for i, (w, g) in enumerate(zip(want, got)):
            at = f"{where} #{i} {w['type']}"
            if oracle_name == "libdxfrw":
                w = as_libdxfrw_reads(w)
            compare_value(f, at, "layer", w["layer"], g.get("layer"))
            if oracle_name == "gdal":
                check_gdal(f, at, w, g)
                continue
            compare_value(f, at, "color", w["color"], g.get("color"))
            for field in FIELDS[oracle_name].get(w["type"], []):
                if field not in w:
                    continue
                if field == "vertex_records":
                    compare_value(f, at, field, w[field], len(g.get("vertices", [])))
                    continue
                want_value = w[field]
                got_value = g.get(field)
                if field == "text" and isinstance(got_value, str):
                    got_value = decode_escapes(got_value)
                compare_value(f, at, field, want_value, got_value, field in ANGLES)


def check_gdal(f, at, w, g):
    color = g.get("color") or ""
    if w["color"] in GDAL_PURE and w["type"] in ("LINE", "ARC", "LWPOLYLINE", "TEXT", "HATCH"):
        if GDAL_PURE[w["color"]] not in color.lower():
            f.add(at, f"colour: want ACI {w['color']} (#{GDAL_PURE[w['color']]}), got {color}")
    pts = g.get("points")
    if w["type"] == "LINE":
        compare_value(f, at, "points", [w["start"], w["end"]], pts)
    elif w["type"] == "POINT":
        compare_value(f, at, "points", [w["location"]], pts)
    elif w["type"] == "TEXT":
        compare_value(f, at, "text", file_text(w["text"]), g.get("text"))
        compare_value(f, at, "points", [w["insert"]], pts)
    elif w["type"] == "LWPOLYLINE" and not any(v[2] for v in w["vertices"]):
        want = [[v[0], v[1]] for v in w["vertices"]]
        if w["closed"]:
            want.append(want[0])
        compare_value(f, at, "points", want, [p[:2] for p in (pts or [])])


def cmd_written(args):
    os.makedirs(args.work, exist_ok=True)
    code, out, err = run([args.tool, "write", args.work])
    if code != 0:
        print(f"writing the sample files failed: {err}")
        return 1
    stored = json.load(open(os.path.join(args.work, "stored_palette.json")))
    f = Failures()
    for name in ("drawn", "file_kinds"):
        doc = json.load(open(os.path.join(args.work, name + ".json")))
        want = expected_records(doc, stored)
        path = os.path.join(args.work, name + ".dxf")
        for oracle_name in ("ezdxf", "libdxfrw", "gdal"):
            try:
                records, _ = oracle(args.oracles, oracle_name, path)
            except Exception as exc:  # a reader that fails or is missing is a failure
                f.add(f"{oracle_name} {name}", str(exc))
                continue
            errors = [r for r in records if "error" in r]
            for r in errors:
                f.add(f"{oracle_name} {name}", f"record error: {r}")
            check_written(f, oracle_name, name, want, records)
        # ezdxf's auditor: the structure of the file (handles, owners, tables) is sound.
        code, out, err = run(["/usr/bin/python3", "-c",
                              "import sys, ezdxf\n"
                              "d = ezdxf.readfile(sys.argv[1]); a = d.audit()\n"
                              "print(len(a.errors)); [print(e.message) for e in a.errors]", path])
        if code != 0 or not out.strip() or out.split()[0] != "0":
            f.add(f"ezdxf audit {name}", (out + err).strip()[:800])
    return f.report("DXF written by us, read by ezdxf, libdxfrw and GDAL")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("check", choices=["written", "corpus"])
    p.add_argument("file", nargs="?")
    p.add_argument("--tool", required=True)
    p.add_argument("--oracles", required=True)
    p.add_argument("--corpus")
    p.add_argument("--work")
    args = p.parse_args()
    if args.check == "written":
        return cmd_written(args)
    from corpus_check import cmd_corpus
    return cmd_corpus(args, oracle, Failures, compare_value, decode_escapes)


if __name__ == "__main__":
    sys.exit(main())
