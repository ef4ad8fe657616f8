"""Our DXF reader against ezdxf on one corpus file (see interop_dxf.py)."""
import json
import math
import os
import subprocess

# Differences that are known limits, per corpus file: (space prefix, entity type, field, why).
# Each must still occur: an entry that no longer matches anything is reported, so that the
# list stays true.
EZDXF_TABLE = ("model", "ACAD_TABLE", "layer",
               "ezdxf 0.18 keeps ACAD_TABLE as an unknown entity without its common groups: it reports "
               "layer 0, the file (and our reader) have the table's own layer")
EZDXF_ARROWS = ("block:_", "*", "count",
                "ezdxf adds the standard arrow-head blocks (_ARCHTICK, _DOT, ...) that dimension styles "
                "name but the file does not define; the file has no such block")
KNOWN = {
    "acadsharp__sample_AC1015_binary.dxf": [EZDXF_TABLE],
    "acadsharp__sample_AC1032_binary.dxf": [EZDXF_TABLE],
    "libredwg__example_2000.dxf": [EZDXF_TABLE],
    "libredwg__example_2000_dxfb.dxf": [EZDXF_TABLE],
    "libredwg__example_2018.dxf": [EZDXF_TABLE],
    "ezdxf__small_r14.dxf": [EZDXF_ARROWS],
    "libredwg__example_r14.dxf": [EZDXF_ARROWS],
}

KIND_OF_TYPE = {"LINE": "VDLINE", "ARC": "VDARC", "CIRCLE": "VDCIRCLE", "ELLIPSE": "VDELLIPSE",
                "POINT": "VDPOINT", "SOLID": "VDSOLID", "HATCH": "VDHATCH", "INSERT": "VDINSERT",
                "TEXT": "VDTEXT", "MTEXT": "VDTEXT", "ATTRIB": "VDTEXT", "ATTDEF": "VDTEXT", "TRACE": "VDTRACE"}


class Ocs:
    """Arbitrary axis algorithm (as in the DXF reference), written here on its own."""

    def __init__(self, n):
        if n is None:
            self.ax, self.ay, self.az, self.identity = (1, 0, 0), (0, 1, 0), (0, 0, 1), True
            return
        length = math.sqrt(sum(c * c for c in n))
        n = tuple(c / length for c in n)
        if abs(n[0]) < 1 / 64 and abs(n[1]) < 1 / 64:
            ax = cross((0, 1, 0), n)
        else:
            ax = cross((0, 0, 1), n)
        ax = unit(ax)
        self.ax, self.ay, self.az, self.identity = ax, unit(cross(n, ax)), n, False

    def world(self, p):
        if self.identity:
            return list(p)
        return [p[0] * self.ax[i] + p[1] * self.ay[i] + p[2] * self.az[i] for i in range(3)]

    def angle(self, degrees):
        if self.identity:
            return degrees
        a = math.radians(degrees)
        d = self.world((math.cos(a), math.sin(a), 0))
        return math.degrees(math.atan2(d[1], d[0]))

    def mirrored(self):
        return self.az[2] < 0


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


def ours_of(tool, path):
    p = subprocess.run([tool, "read", path], capture_output=True, text=True, timeout=300)
    if p.returncode != 0:
        raise RuntimeError(f"our reader failed: {p.stderr.strip()}")
    return json.loads(p.stdout), p.stderr.strip()


def expected_from_ezdxf(r, decode):
    """What our reader should make of one ezdxf record: (kind, fields)."""
    t = r["type"]
    ocs = Ocs(r.get("extrusion"))
    x = {}
    if t == "LINE":
        x.update(start=r["start"], end=r["end"])
    elif t == "POINT":
        x.update(point=r["location"])
    elif t in ("CIRCLE", "ARC"):
        x.update(center=ocs.world(r["center"]), radius=r["radius"])
        if t == "ARC":
            s, e = ocs.angle(r["start_angle"]), ocs.angle(r["end_angle"])
            if not ocs.identity and ocs.mirrored():
                s, e = e, s
            x.update(start_angle=s, end_angle=e)
    elif t == "ELLIPSE":
        m = r["major_axis"]
        major = math.sqrt(sum(c * c for c in m))
        s, e = r["start_param"], r["end_param"]
        if r.get("extrusion") and r["extrusion"][2] < 0:
            s, e = -e, -s
        x.update(center=r["center"], semi_axes=[major, abs(r["ratio"]) * major],
                 rotation=math.atan2(m[1], m[0]), start_angle=s, end_angle=e)
    elif t == "LWPOLYLINE":
        v = []
        for px, py, b in r["vertices"]:
            w = ocs.world((px, py, r.get("elevation", 0.0)))
            v.append((w, -b if ocs.mirrored() and not ocs.identity else b))
        if r["closed"] and v:
            v.append((v[0][0], 0.0))
        x.update(vertices=[p for p, _ in v], bulges=[b for _, b in v], closed=r["closed"])
        kind = "VDBULGEPOLYLINE" if any(b for _, b in v) else "VDPOLYLINE"
        return kind, x
    elif t == "POLYLINE":
        sub = r["subtype"]
        if sub == "pface":
            return "VDPOLYFACE", {"records": len(r["vertices"])}
        if sub == "mesh":
            return "VDOTHER", {"type": "POLYLINE", "m": r["m"], "n": r["n"], "flags": r["flags"],
                               "m_density": r["m_density"], "n_density": r["n_density"],
                               "surface_type": r["surface_type"], "vertices": [v[:3] for v in r["vertices"]]}
        v = []
        for px, py, pz, b in r["vertices"]:
            if sub == "3d":
                v.append(([px, py, pz], 0.0))
            else:
                w = ocs.world((px, py, 0.0))
                v.append((w, -b if ocs.mirrored() and not ocs.identity else b))
        if r["closed"] and v:
            v.append((v[0][0], 0.0))
        x.update(vertices=[p for p, _ in v], bulges=[b for _, b in v], closed=r["closed"])
        if sub != "3d":
            x["xy_only"] = True  # the polyline's elevation is not in the dump
        kind = "VDBULGEPOLYLINE" if any(b for _, b in v) else "VDPOLYLINE"
        return kind, x
    elif t in ("TEXT", "ATTRIB", "ATTDEF"):
        x.update(text=decode(r.get("text", "")), point=ocs.world(r["insert"]), height=r.get("height"),
                 rotation=ocs.angle(r.get("rotation", 0.0)))
        x.update(text_placement(r, ocs))
        if t != "TEXT":
            x.update(tag=decode(r.get("tag", "")), attribute_flags=r.get("flags", 0),
                     attribute=True if t == "ATTRIB" else None, attribute_definition=True if t == "ATTDEF" else None)
        if t == "ATTDEF":
            x["prompt"] = decode(r.get("prompt", ""))
    elif t == "MTEXT":
        x.update(text=mtext_lines(decode(r.get("text", ""))), point=r["insert"], height=r.get("height"),
                 rotation=r.get("rotation", 0.0), attachment=r.get("attachment") or 1,
                 width=r.get("width") or 0.0, line_spacing=r.get("line_spacing", 1.0))
    elif t in ("SOLID", "TRACE"):
        corners = [c for c in r["corners"]]
        if corners[3] is None:
            corners[3] = corners[2]
        x.update(corners=[ocs.world(c) for c in corners])
    elif t == "INSERT":
        x.update(block=r["name"], insertion=r["insert"], scale=r["scale"], rotation=r.get("rotation", 0.0))
    elif t == "HATCH":
        x.update(pattern=r.get("pattern"), solid=r.get("solid"), paths=r.get("paths"))
        if not r.get("solid"):
            x.update(pattern_scale=r.get("pattern_scale"), pattern_lines=r.get("pattern_lines"))
        if ocs.identity:
            # Seen along +Z the boundary and the pattern are the file's own values.
            x.update(loops=r.get("loops"), seeds=r.get("seeds"))
            if not r.get("solid"):
                x["pattern_angle"] = r.get("pattern_angle")
    elif t == "SPLINE":
        # Our dump leaves out the lists a spline does not have.
        x.update(type=t, degree=r["degree"], knots=r["knots"], control_points=r["control_points"],
                 weights=r["weights"] or None, fit_points=r["fit_points"] or None)
        return "VDOTHER", x
    elif t == "3DFACE":
        corners = list(r["corners"])
        if corners[3] is None:
            corners[3] = corners[2]
        return "VDOTHER", {"type": t, "corners": corners}
    elif t in ("RAY", "XLINE"):
        return "VDOTHER", {"type": t, "base": r["start"], "direction": r["direction"]}
    elif t == "MLINE":
        return "VDOTHER", {"type": t, "scale": r["scale"], "flags": r["flags"], "base": r["base"],
                           "vertices": r["vertices"]}
    elif t == "ARC_DIMENSION":
        return "VDOTHER", {"type": t, "block": r["block"], "dimension_type": r["dimtype"] & 7,
                           "definition": r["definition"], "text_middle": r["text_middle"],
                           "measurement": r.get("measurement", 0.0), "extension_line_1": r["extension_line_1"],
                           "extension_line_2": r["extension_line_2"], "center": r["center"],
                           "arc_start": r["arc_start"], "arc_end": r["arc_end"], "partial": bool(r["partial"]),
                           "has_leader": bool(r["has_leader"]), "leader": r["leader"]}
    elif t == "MESH":
        return "VDOTHER", {"type": t, "version": r["version"], "blend_crease": bool(r["blend_crease"]),
                           "level": r["level"], "vertices": r["vertices"], "faces": r["faces"],
                           "edges": r["edges"], "creases": r["creases"]}
    elif t == "WIPEOUT":
        return "VDOTHER", {"type": t, "origin": r["origin"], "u": r["u"], "v": r["v"], "size": r["size"],
                           "clip_type": r["clip_type"], "clip": [[x, y, 0.0] for x, y in r["clip"]]}
    elif t == "TOLERANCE":
        # ezdxf leaves out the default direction and keeps the DXF form of a line feed (^J).
        text = decode(r.get("text", "")).replace("^J", "\n").replace("^ ", "^")
        return "VDOTHER", {"type": t, "insertion": r["insert"], "x_direction": r.get("direction", [1.0, 0.0, 0.0]),
                           "text": text}
    else:
        return "VDOTHER", {"type": t}
    return KIND_OF_TYPE[t], x


HALIGN = ["left", "center", "right", "aligned", "middle", "fit"]
VALIGN = ["baseline", "bottom", "middle", "top"]


def text_placement(r, ocs):
    """The justification fields of a single-line text as our dump has them (docs/document-json.md):
    aligned, middle and fit have no vertical justification; the rest only where not the default."""
    h, v = r.get("halign", 0), r.get("valign", 0)
    if h in (3, 4, 5):
        v = 0
    x = {"justify": None, "width_factor": None, "oblique": None, "backwards": None, "upside_down": None}
    if h or v:
        x["justify"] = f"{HALIGN[h]} {VALIGN[v]}"
        a = list(r["align_point"])
        a[2] = r["insert"][2]  # the alignment point lies at the insertion point's elevation
        x["alignment"] = ocs.world(a)
    if r.get("width", 1.0) != 1.0:
        x["width_factor"] = r["width"]
    if r.get("oblique", 0.0):
        x["oblique"] = math.radians(r["oblique"])
    if r.get("generation", 0) & 2:
        x["backwards"] = True
    if r.get("generation", 0) & 4:
        x["upside_down"] = True
    return x


def mtext_lines(s):
    """MTEXT line breaks in one form: ezdxf gives ^J as \\P, our reader as a line feed. ezdxf
    also keeps the DXF form of a caret ("^ "), which our reader decodes."""
    return s.replace("\\P", "\n").replace("^J", "\n").replace("^ ", "^")


def got_fields(e):
    """Our entity in the same terms (angles in degrees, like the dump)."""
    k = e["kind"]
    g = dict(e)
    if e["kind"] == "VDTEXT" and e.get("mtext"):
        g["text"] = mtext_lines(e["text"])
    if k == "VDARC":
        g["start_angle"] = math.degrees(e["start_angle"])
        g["end_angle"] = math.degrees(e["end_angle"])
    elif k == "VDTEXT":
        g["rotation"] = math.degrees(e["rotation"])
    elif k == "VDINSERT":
        g["rotation"] = math.degrees(e["rotation"])
    elif k in ("VDPOLYLINE", "VDBULGEPOLYLINE"):
        g["bulges"] = e.get("bulges", [0.0] * len(e["vertices"]))
    elif k == "VDPOLYFACE":
        g["records"] = len(e["vertices"]) + len(e["faces"])
    elif k == "VDHATCH":
        g["paths"] = len(e["loops"])
        g["pattern_angle"] = math.degrees(e["pattern_angle"])
        g["pattern_lines"] = [[math.degrees(ln["angle"]), *ln["base"], *ln["offset"], ln["dashes"]]
                              for ln in e["pattern_lines"]]
        g["loops"] = [hatch_loop(loop) for loop in e["loops"]]
    return g


def hatch_loop(loop):
    """A loop of our JSON in the record form of the oracles (edge angles in degrees)."""
    if "vertices" in loop:
        return {"flags": loop["flags"], "vertices": loop["vertices"]}
    edges = []
    for x in loop["edges"]:
        if x["type"] == "line":
            edges.append(["line", *x["start"], *x["end"]])
        elif x["type"] == "arc":
            edges.append(["arc", *x["center"], x["radius"], math.degrees(x["start_angle"]),
                          math.degrees(x["end_angle"]), x["ccw"]])
        elif x["type"] == "ellipse":
            edges.append(["ellipse", *x["center"], *x["major_axis"], x["ratio"], math.degrees(x["start_angle"]),
                          math.degrees(x["end_angle"]), x["ccw"]])
        else:
            edges.append(["spline", x["degree"], x["knots"], x["control_points"],
                          x["weights"] or [1.0] * len(x["control_points"])])
    return {"flags": loop["flags"], "edges": edges}


ANGLES = {"start_angle", "end_angle", "rotation", "pattern_angle"}


def compare_entity(f, compare_value, at, want_kind, want, got):
    if got["kind"] != want_kind:
        f.add(at, f"kind: want {want_kind}, got {got['kind']}")
        return
    g = got_fields(got)
    xy_only = want.pop("xy_only", False)
    for field, value in want.items():
        if field == "vertices" and xy_only:
            compare_value(f, at, field, [p[:2] for p in value], [p[:2] for p in g.get(field, [])])
            continue
        angle = field in ANGLES and want_kind in ("VDARC", "VDTEXT", "VDINSERT", "VDHATCH")
        compare_value(f, at, field, value, g.get(field), angle)


def cmd_corpus(args, oracle, Failures, compare_value, decode):
    path = args.file
    name = os.path.basename(path)
    f = Failures()
    ours, warnings = ours_of(args.tool, path)
    records, summary = oracle(args.oracles, "ezdxf", path)
    theirs = {}
    for r in records:
        space = r["space"]
        if space == "paper":
            continue  # our documents hold model space and block definitions
        theirs.setdefault(space, []).append(r)
    mine = {"model": ours["entities"]}
    for b in ours.get("blocks", []):
        mine["block:" + b["name"]] = b["entities"]
    known = KNOWN.get(name, [])
    used = set()

    def allowed(space, type_name, field):
        for i, (prefix, t, f_name, _why) in enumerate(known):
            if space.startswith(prefix) and t in ("*", type_name) and field == f_name:
                used.add(i)
                return True
        return False

    for space in sorted(set(theirs) | set(mine)):
        if space.startswith("block:*paper_space") or space.lower().startswith("block:*paper_space"):
            continue
        want = theirs.get(space, [])
        got = mine.get(space, [])
        if len(want) != len(got):
            what = f"count: ezdxf {len(want)}, ours {len(got)}"
            if not allowed(space, "*", "count"):
                f.add(f"{name} {space}", what + f" (ezdxf {[r['type'] for r in want][:30]})")
            continue
        for i, (w, g) in enumerate(zip(want, got)):
            at = f"{name} {space} #{i} {w['type']}"
            kind, fields = expected_from_ezdxf(w, decode)
            sub = Failures()
            compare_value(sub, at, "layer", decode(w.get("layer", "0")), g["layer"])
            compare_value(sub, at, "color", w.get("color", 256), g["color"])
            if "rgb" in w:
                r, gg, b = w["rgb"]
                compare_value(sub, at, "true_color", r + 256 * gg + 65536 * b, g.get("true_color"))
            compare_entity(sub, compare_value, at, kind, fields, g)
            for item in sub.items:
                field = item.split(": ", 2)[1].split("[")[0]
                if not allowed(space, w["type"], field):
                    f.items.append(item)
    for i, (prefix, t, field, why) in enumerate(known):
        if i not in used:
            f.add(name, f"known difference no longer seen: {prefix} {t} {field} ({why})")
    return f.report(f"{name}: our reader against ezdxf ({summary.get('entities')} entities)")
