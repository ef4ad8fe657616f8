#!/usr/bin/python3
"""DXF interoperability checks, run by ctest.

  interop_dxf.py written --tool T --oracles DIR --work W [--version V --libredwg DIR]
      Writes the sample documents with our writer (T write W) and has ezdxf, libdxfrw and GDAL
      read each file: every reader must read it without error and report the entities we wrote
      (types, layers, colours, geometry within 1e-9). The records expected are worked out here
      from the document (T's JSON) by the mapping in docs/dxf.md, not by our writer. With
      --version (R12, 2000 ... 2018) the files of that version, ASCII and binary, are checked
      (each reader where it reads that form), LibreDWG among the readers: its dxf2dwg (found in
      DIR) makes a DWG of each file, which its WebAssembly build lists.
  interop_dxf.py corpus FILE --tool T --oracles DIR
      Reads a corpus file with our reader (T read FILE) and with ezdxf, and compares kinds,
      counts per kind, layers, colours and geometry within 1e-9, space by space (model space
      and each block definition). Differences that are known limits are listed in KNOWN below.

  interop_dxf.py saved FILE --tool T --oracles DIR --vextrane V --work W [--templates LIB]
      Saves a corpus drawing (vextrane convert), a panel job (.job, vextrane job) or a draw
      script (.txt, vextrane draw) as DXF of every version, ASCII and binary, and checks each
      file: ezdxf's audit, its $ACADVER, our reader against ezdxf (as for corpus files), ezdxf
      reading the same records from every version from R2000 on, and libdxfrw the same kinds
      as ezdxf.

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


class Any:
    """A value that is not compared (one the document's JSON does not give)."""


ANY = Any()


def compare_value(f, where, field, want, got, angle=False):
    if want is ANY:
        return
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
    return "".join(out).encode("utf-16", "surrogatepass").decode("utf-16", "replace")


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
    (ATTRIB, ATTDEF), GDAL gives a TRACE as a SOLID; the WebAssembly build of LibreDWG lists no
    TRACE, MINSERT or polyface mesh (of any DWG, ours or not)."""
    if oracle_name == "libredwg":
        return [r for r in want if r["type"] != "TRACE" and "grid" not in r and "vertex_records" not in r]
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
            r.update(pattern=name, solid=name == "SOLID", paths=1, fill=e)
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
                r.update(closed=True, vertices=pts, elevation=c[2])
                out.append(r)
                fill(e, out)
            elif k in ("VDPOLYLINE", "VDBULGEPOLYLINE"):
                v = [list(p) for p in e["vertices"]]
                bulges = e.get("bulges", [0.0] * len(v))
                if e["closed"] and len(v) > 1 and v[0] == v[-1]:
                    v, bulges = v[:-1], bulges[:-1]
                r = base(e, "POLYLINE" if e.get("3d") else "LWPOLYLINE")
                r.update(closed=e["closed"], vertices=[[p[0], p[1], b] for p, b in zip(v, bulges)],
                         elevation=v[0][2] if v else 0.0)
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


# ------------------------------------------------------------------------------------------
# The forms an R12 file gives the records (docs/dxf.md): R12 has no LWPOLYLINE, ELLIPSE,
# MTEXT or HATCH.

ELLIPSE_SEGMENTS_PER_TURN = 64
MTEXT_LINE_SPACING = 5.0 / 3.0


def polyline_2d(r, vertices, closed):
    out = {k: r[k] for k in ("type", "layer", "color")}
    out.update(type="POLYLINE", closed=closed, vertices=vertices)
    return out


def sweep_of(start, end):
    sweep = math.fmod(end - start, 2 * math.pi)
    return sweep + 2 * math.pi if sweep <= 0 else sweep


TEXT_PIECE = 250  # bytes of the file a TEXT value of ours holds at most


def pieces_of(line):
    """A line cut between characters into pieces of at most TEXT_PIECE bytes of the file."""
    pieces, size = [""], 0
    for ch in line:
        n = len(file_text(ch))
        if size + n > TEXT_PIECE and size:
            pieces.append("")
            size = 0
        pieces[-1] += ch
        size += n
    return pieces


def r12_solid_fill(r, e):
    """R12's form of a solid fill (docs/dxf.md): a pie as a polyline along the middle of its arc
    as wide as its radius, a rectangle as a SOLID, a convex polygon as a fan of SOLID
    triangles (the samples' polygons are convex); a pattern fill is left out."""
    if not r["solid"]:
        return []
    style = {k: r[k] for k in ("layer", "color")}
    if e["kind"] == "VDARC":
        (cx, cy, cz), rad, s, t = e["center"], e["radius"], e["start_angle"], e["end_angle"]
        if rad < 0:
            rad, s, t = -rad, s + math.pi, t + math.pi
        sweep = sweep_of(s, t)
        whole = sweep >= 2 * math.pi
        n = max(1, math.ceil(sweep / (math.pi / 2)))
        bulge = math.tan(sweep / n / 4)
        pts = [[cx + rad / 2 * math.cos(s + sweep * i / n), cy + rad / 2 * math.sin(s + sweep * i / n), cz,
                bulge if i < n else 0.0] for i in range(n if whole else n + 1)]
        return [dict(style, type="POLYLINE", closed=whole, vertices=pts, widths=[[rad, rad]] * len(pts))]
    if e["kind"] == "VDRECT":
        c, w, h, rot = e["corner"], e["width"], e["height"], e["rotation"]
        p = [[c[0] + dx * math.cos(rot) - dy * math.sin(rot), c[1] + dx * math.sin(rot) + dy * math.cos(rot), c[2]]
             for dx, dy in ((0, 0), (w, 0), (w, h), (0, h))]
        return [dict(style, type="SOLID", corners=[p[0], p[1], p[3], p[2]])]
    v = [list(p) for p in e["vertices"]]
    if len(v) > 1 and v[0][:2] == v[-1][:2]:
        v = v[:-1]
    z = v[0][2]
    v = [[p[0], p[1], z] for p in v]
    return [dict(style, type="SOLID", corners=[v[0], v[i], v[i + 1], v[i + 1]]) for i in range(1, len(v) - 1)]


def as_r12(records):
    out = []
    for r in records:
        t = r["type"]
        if t == "LWPOLYLINE":
            z = r.get("elevation", 0.0)
            out.append(polyline_2d(r, [[v[0], v[1], z, v[2]] for v in r["vertices"]], r["closed"]))
        elif t == "HATCH" and r.get("fill"):
            out.extend(r12_solid_fill(r, r["fill"]))
        elif t == "HATCH":
            for loop in r["loops"]:
                p = polyline_2d(r, None, True)
                if "vertices" in loop:
                    # at the hatch's elevation, which the document's JSON does not give
                    p["vertices"] = [[v[0], v[1], ANY, v[2]] for v in loop["vertices"]]
                else:
                    del p["vertices"]  # an edge path: points along its edges
                out.append(p)
        elif t == "ELLIPSE":
            (cx, cy, cz), (ax, ay, _), ratio = r["center"], r["major_axis"], r["ratio"]
            s, sweep = r["start_param"], sweep_of(r["start_param"], r["end_param"])
            whole = sweep >= 2 * math.pi
            n = max(1, math.ceil(sweep / (2 * math.pi) * ELLIPSE_SEGMENTS_PER_TURN))
            pts = []
            for i in range(n if whole else n + 1):
                a = s + sweep * i / n
                c, m = math.cos(a), math.sin(a) * ratio
                pts.append([cx + ax * c - ay * m, cy + ay * c + ax * m, cz, 0.0])
            out.append(polyline_2d(r, pts, whole))
        elif t == "MTEXT":
            lines = [p for line in re.split(r"\\P|\n", r["text"]) for p in pieces_of(line)]
            a = r["attachment"] - 1
            step = r["height"] * MTEXT_LINE_SPACING * r["line_spacing"]
            first = (len(lines) - 1) * (a // 3) / 2
            rot = math.radians(r["rotation"])
            for i, line in enumerate(lines):
                along = (i - first) * step
                at = [r["insert"][0] + math.sin(rot) * along, r["insert"][1] - math.cos(rot) * along, r["insert"][2]]
                text = {k: r[k] for k in ("layer", "color", "height", "rotation")}
                text.update(type="TEXT", text=line, insert=at, align_point=at, halign=a % 3, valign=3 - a // 3,
                            width=1.0, oblique=0.0, generation=0)
                out.append(text)
        else:
            out.append(r)
    return out


def for_version(spaces, version):
    return {k: as_r12(v) for k, v in spaces.items()} if version == "R12" else spaces


# Which fields each reader reports, per type.
FIELDS = {
    "ezdxf": {"LINE": ["start", "end"], "ARC": ["center", "radius", "start_angle", "end_angle"],
              "CIRCLE": ["center", "radius"], "ELLIPSE": ["center", "major_axis", "ratio", "start_param", "end_param"],
              "LWPOLYLINE": ["closed", "vertices"], "POLYLINE": ["closed", "vertices", "vertex_records", "widths"],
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
# LibreDWG's records, through its DWG: those of ezdxf but the TEXT placement beyond the
# alignment and the attributes' own groups, which its listing does not give.
FIELDS["libredwg"] = dict(FIELDS["ezdxf"], TEXT=["text", "insert", "height", "rotation", "halign", "valign",
                                                 "align_point"], ATTRIB=[], ATTDEF=[],
                          MTEXT=["text", "insert", "height", "rotation", "attachment", "width"])


def as_libredwg_text(text, utf8):
    """LibreDWG's DXF import reads the bytes of a text as ISO 8859-1, not as the file's code
    page (so the UTF-8 of R2007+ files byte by byte, and code page 1252's 0x80 to 0x9F, such as
    the euro sign, as control characters), the \\U+ escapes as the characters they stand for; so
    it reads ezdxf's own files."""
    if utf8:
        return text.encode("utf-8").decode("latin-1")
    out = []
    for ch in text:
        try:
            out.append(ch.encode("cp1252").decode("latin-1"))
        except UnicodeEncodeError:
            out.append(ch)
    return "".join(out)


def as_libredwg_reads(r):
    """LibreDWG's dxf2dwg writes an R2000 DWG, of whose POLYLINEs its listing drops the last
    vertex (tests/oracles/README.md), and its DXF import leaves out the weights of a hatch's
    spline edges (it reports their group 42 as unknown)."""
    if r["type"] == "POLYLINE" and "vertices" in r and "vertex_records" not in r:
        return dict(r, vertices=r["vertices"][:-1])
    if r["type"] == "HATCH" and "loops" in r:
        loops = [dict(loop, edges=[x if x[0] != "spline" else x[:4] + [[0.0] * len(x[4])] for x in loop["edges"]])
                 if "edges" in loop else loop for loop in r["loops"]]
        return dict(r, loops=loops)
    return r
ANGLES = {"start_angle", "end_angle", "rotation", "pattern_angle"}
HALIGN = ["left", "center", "right", "aligned", "middle", "fit"]
VALIGN = ["baseline", "bottom", "middle", "top"]


def reported(rec, field):
    if field == "vertex_records":
        return len(rec.get("vertices", [])) if "vertex_records" in rec or True else None
    return rec.get(field)


# GDAL names a record's kind by its subclass markers, which R12 files do not have: there it gives
# the kind of its geometry.
GDAL_R12_GEOMETRY = {"LINE": "?LINESTRING", "ARC": "?LINESTRING", "CIRCLE": "?LINESTRING", "POLYLINE": "?LINESTRING",
                     "POINT": "?POINT", "TEXT": "?POINT", "INSERT": "?POINT", "AcDbMInsertBlock": "?POINT",
                     "SOLID": "?POLYGON", "TRACE": "?POLYGON"}


def gdal_r12_type(r):
    return "?POLYHEDRALSURFACE" if "vertex_records" in r else GDAL_R12_GEOMETRY.get(r["type"], r["type"])


def check_written(f, oracle_name, name, want_spaces, records, utf8=False, r12=False):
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
        kind = gdal_r12_type if oracle_name == "gdal" and r12 else (lambda r: r["type"])
        if [kind(w) for w in want] != [g["type"] for g in got]:
            f.add(where, f"types: want {[kind(w) for w in want]}, got {[g['type'] for g in got]}")
            continue
        for i, (w, g) in enumerate(zip(want, got)):
            at = f"{where} #{i} {w['type']}"
            if oracle_name == "libdxfrw":
                w = as_libdxfrw_reads(w)
            if oracle_name == "libredwg":
                w = as_libredwg_reads(w)
            compare_value(f, at, "layer", w["layer"], g.get("layer"))
            if oracle_name == "gdal":
                check_gdal(f, at, w, g, utf8)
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
                    if oracle_name == "libredwg":
                        want_value = as_libredwg_text(want_value, utf8)
                if field in ("insert", "align_point") and oracle_name == "libredwg" and w["type"] == "TEXT":
                    want_value = want_value[:2]  # listed in the text's plane
                compare_value(f, at, field, want_value, got_value, field in ANGLES)


def check_gdal(f, at, w, g, utf8):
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
        # GDAL gives the text as the file holds it, read byte by byte (so also the UTF-8 of R2007+).
        want = w["text"].encode("utf-8").decode("latin-1") if utf8 else file_text(w["text"])
        compare_value(f, at, "text", want, g.get("text"))
        compare_value(f, at, "points", [w["insert"]], pts)
    elif w["type"] == "LWPOLYLINE" and not any(v[2] for v in w["vertices"]):
        want = [[v[0], v[1]] for v in w["vertices"]]
        if w["closed"]:
            want.append(want[0])
        compare_value(f, at, "points", want, [p[:2] for p in (pts or [])])


# Where each reader reads a form: libdxfrw reads no R12 binary file, GDAL no binary file.
def readers_of(version, binary):
    readers = ["ezdxf"]
    if not (binary and version == "R12"):
        readers.append("libdxfrw")
    if not binary:
        readers.append("gdal")
    if version is not None:
        readers.append("libredwg")
    return readers


# Files a reader cannot take at all, by (reader, version, sample): said in the report, not
# checked.
READER_LIMITS = {
    ("libredwg", "R12", "file_kinds"): "LibreDWG's dxf2dwg takes every VERTEX of an R12 file for a 2D "
                                       "polyline's and refuses a polyface mesh's face records (group 71)",
}

UTF8_VERSIONS = {"2007", "2010", "2013", "2018"}
ACADVER = {"R12": "AC1009", "2000": "AC1015", "2004": "AC1018", "2007": "AC1021", "2010": "AC1024",
           "2013": "AC1027", "2018": "AC1032"}
# A character of the drawn sample outside code page 1252: escaped before R2007, UTF-8 from then on.
WIDE_CHARACTER = "\u65e5"


def libredwg_records(args, path, work):
    """LibreDWG's reading of a DXF file: its dxf2dwg makes a DWG, its WebAssembly build lists it."""
    dxf2dwg = find_dxf2dwg(args.libredwg)
    dwg = os.path.join(work, os.path.basename(path) + ".libredwg.dwg")
    code, out, err = run(["timeout", "120", dxf2dwg, "-y", "-o", dwg, path])
    if code != 0 or not os.path.exists(dwg):
        raise RuntimeError(f"LibreDWG's dxf2dwg could not read {path} (exit {code}): {(out + err).strip()[-800:]}")
    env = dict(os.environ)
    env.setdefault("ORACLES_NODE_DIR", os.path.join(os.path.dirname(__file__), "..", "..", ".cache", "node"))
    code, out, err = run(["timeout", "120"] + NODE + [os.path.join(args.oracles, "dump_libredwg_web.mjs"), dwg], env=env)
    if code != 0:
        raise RuntimeError(f"libredwg-web could not list LibreDWG's DWG of {path} (exit {code}): {err.strip()[-800:]}")
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def find_dxf2dwg(dirs):
    candidates = [d for d in (dirs or "").split(os.pathsep) if d]
    candidates += [os.environ.get("VEXTRANE_LIBREDWG_DIR", ""),
                   os.path.join(os.path.dirname(__file__), "..", "..", ".cache", "libredwg-native"),
                   os.path.expanduser("~/.cache/libredwg-native")]
    for d in candidates:
        exe = os.path.join(d, "dxf2dwg")
        if d and os.access(exe, os.X_OK):
            return exe
    raise RuntimeError("LibreDWG's dxf2dwg is not built (looked in " + ", ".join(c for c in candidates if c) + ")")


def check_libredwg(f, name, version, want_spaces, records):
    """LibreDWG's DXF import of R12 files puts every entity in one anonymous block and loses
    their layers (its reading of the R12 files of the corpus is the same): there the kinds and
    their counts are compared; from R2000 on the whole of each record as for ezdxf."""
    if version != "R12":
        check_written(f, "libredwg", name, want_spaces, records, version in UTF8_VERSIONS)
        return
    def counts(types):
        out = {}
        for t in types:
            out[t] = out.get(t, 0) + 1
        return out
    want = counts(r["type"] for space in want_spaces.values() for r in as_listed_by("libredwg", space))
    got = counts(r["type"] for r in records)
    if want != got:
        f.add(f"libredwg {name}", f"kinds: want {want}, got {got}")


def check_file_form(f, where, path, version, warnings_path):
    """The version's marks in the file itself: $ACADVER (as ezdxf reads it), the encoding of
    texts, R12's structure, and the writer's warnings."""
    code, out, err = run(["/usr/bin/python3", "-c",
                          "import sys, ezdxf\n"
                          "d = ezdxf.readfile(sys.argv[1]); a = d.audit()\n"
                          "print(d.dxfversion, len(a.errors)); [print(e.message) for e in a.errors]", path])
    words = out.split()
    if code != 0 or len(words) < 2 or words[1] != "0":
        f.add(f"ezdxf audit {where}", (out + err).strip()[:800])
    elif version is not None and words[0] != ACADVER[version]:
        f.add(where, f"$ACADVER: want {ACADVER[version]}, got {words[0]}")
    if version is None:
        return
    raw = open(path, "rb").read()
    if "drawn" in os.path.basename(path):
        utf8 = WIDE_CHARACTER.encode("utf-8") in raw
        escaped = b"\\U+65E5" in raw
        if (version in UTF8_VERSIONS) != utf8 or utf8 == escaped:
            f.add(where, f"texts: want {'UTF-8' if version in UTF8_VERSIONS else 'escapes'}, "
                         f"file has UTF-8 {utf8}, escapes {escaped}")
    warnings = open(warnings_path).read().strip()
    if version == "R12" and "drawn" in os.path.basename(path) and "fill" not in warnings:
        f.add(where, f"the fills left out of R12 are not told: {warnings!r}")
    if version != "R12" and warnings:
        f.add(where, f"warnings where the version holds everything: {warnings!r}")


def cmd_written(args):
    os.makedirs(args.work, exist_ok=True)
    code, out, err = run([args.tool, "write", args.work])
    if code != 0:
        print(f"writing the sample files failed: {err}")
        return 1
    stored = json.load(open(os.path.join(args.work, "stored_palette.json")))
    f = Failures()
    forms = [(None, False)] if args.version is None else [(args.version, False), (args.version, True)]
    for name in ("drawn", "file_kinds"):
        doc = json.load(open(os.path.join(args.work, name + ".json")))
        for version, binary in forms:
            want = for_version(expected_records(doc, stored), version)
            stem = name if version is None else f"{name}.{version}"
            path = os.path.join(args.work, stem + (".bin.dxf" if binary else ".dxf"))
            label = os.path.basename(path)
            for oracle_name in readers_of(version, binary):
                limit = READER_LIMITS.get((oracle_name, version, name))
                if limit:
                    print(f"not read by {oracle_name}: {label}: {limit}")
                    continue
                try:
                    if oracle_name == "libredwg":
                        records = libredwg_records(args, path, args.work)
                    else:
                        records, _ = oracle(args.oracles, oracle_name, path)
                except Exception as exc:  # a reader that fails or is missing is a failure
                    f.add(f"{oracle_name} {label}", str(exc))
                    continue
                errors = [r for r in records if "error" in r]
                for r in errors:
                    f.add(f"{oracle_name} {label}", f"record error: {r}")
                if oracle_name == "libredwg":
                    check_libredwg(f, label, version, want, records)
                else:
                    check_written(f, oracle_name, label, want, records, version in UTF8_VERSIONS, version == "R12")
            # ezdxf's auditor: the structure of the file (handles, owners, tables) is sound.
            check_file_form(f, label, path, version, os.path.join(args.work, stem + ".warnings"))
    title = "DXF written by us" + (f" (version {args.version}, ASCII and binary)" if args.version else "")
    return f.report(title + ", read by " + ", ".join(sorted({r for v, b in forms for r in readers_of(v, b)})))


def without_handles(records):
    return [{k: v for k, v in r.items() if k != "handle"} for r in records]


def kind_counts(records):
    out = {}
    for r in records:
        out[r["type"]] = out.get(r["type"], 0) + 1
    return out


def cmd_saved(args):
    from corpus_check import cmd_corpus
    os.makedirs(args.work, exist_ok=True)
    f = Failures()
    source = args.file
    stem = os.path.splitext(os.path.basename(source))[0]
    if source.endswith(".job"):
        command = [args.vextrane, "job", source, "--templates", args.templates, "-o"]
    elif source.endswith(".txt"):
        command = [args.vextrane, "draw", source, "-o"]
    else:
        command = [args.vextrane, "convert", source]
    baseline = None
    failed = 0
    for version in ACADVER:
        for binary in (False, True):
            out = os.path.join(args.work, f"{stem}.{version}{'.bin' if binary else ''}.dxf")
            label = os.path.basename(out)
            cmd = command + [out, "--dxf-version", version] + (["--dxf-binary"] if binary else [])
            code, _, err = run(cmd)
            if code != 0:
                f.add(label, f"not written (exit {code}): {err.strip()[-400:]}")
                continue
            code, out_text, err = run(["/usr/bin/python3", "-c",
                                       "import sys, ezdxf\n"
                                       "d = ezdxf.readfile(sys.argv[1]); a = d.audit()\n"
                                       "print(d.dxfversion, len(a.errors)); [print(e.message) for e in a.errors]", out])
            words = out_text.split()
            if code != 0 or len(words) < 2 or words[1] != "0":
                f.add(f"ezdxf audit {label}", (out_text + err).strip()[:800])
            elif words[0] != ACADVER[version]:
                f.add(label, f"$ACADVER: want {ACADVER[version]}, got {words[0]}")
            # Our reader against ezdxf on the file we wrote.
            failed |= cmd_corpus(argparse.Namespace(file=out, tool=args.tool, oracles=args.oracles), oracle, Failures,
                                 compare_value, decode_escapes)
            try:
                theirs, _ = oracle(args.oracles, "ezdxf", out)
                if version != "R12":
                    if baseline is None:
                        baseline = without_handles(theirs)
                    elif without_handles(theirs) != baseline:
                        f.add(label, "ezdxf reads other records than from the R2000 file")
                if not (binary and version == "R12"):
                    rw, _ = oracle(args.oracles, "libdxfrw", out)
                    # libdxfrw lists no attributes (ATTRIB, ATTDEF) and reads no subdivision meshes.
                    unread = ("ATTRIB", "ATTDEF", "MESH")
                    want = {k: n for k, n in kind_counts(theirs).items() if k not in unread}
                    got = {k: n for k, n in kind_counts(rw).items() if k not in unread}
                    if want != got:
                        f.add(f"libdxfrw {label}", f"kinds: ezdxf {want}, libdxfrw {got}")
            except Exception as exc:  # a reader that fails or is missing is a failure
                f.add(label, str(exc))
    return f.report(f"{os.path.basename(source)} saved as DXF of every version") | failed


def main():
    p = argparse.ArgumentParser()
    p.add_argument("check", choices=["written", "corpus", "saved"])
    p.add_argument("file", nargs="?")
    p.add_argument("--tool", required=True)
    p.add_argument("--oracles", required=True)
    p.add_argument("--corpus")
    p.add_argument("--work")
    p.add_argument("--version", choices=sorted(ACADVER))
    p.add_argument("--libredwg", help="where LibreDWG's dxf2dwg is (else $VEXTRANE_LIBREDWG_DIR, .cache)")
    p.add_argument("--vextrane")
    p.add_argument("--templates")
    args = p.parse_args()
    if args.check == "written":
        return cmd_written(args)
    if args.check == "saved":
        return cmd_saved(args)
    from corpus_check import cmd_corpus
    return cmd_corpus(args, oracle, Failures, compare_value, decode_escapes)


if __name__ == "__main__":
    sys.exit(main())
