#!/usr/bin/python3
r"""One DWG file through LibreDWG's native programs and libdxfrw, as a strict reader would take it.

usage: check_native.py TOOLS_DIR ORACLES_DIR FILE.dwg
       check_native.py TOOLS_DIR ORACLES_DIR SOURCE --write VEXTRANE YEAR OUT_DIR

With --write, SOURCE (any drawing we read) is first written by us as DWG YEAR into OUT_DIR and
that file is checked. The checks, each of which fails the file:
  1. `dwgread -v2` prints no ERROR line that AutoCAD's own files of that version do not also
     give (ALLOWED below, by the object the line falls in);
  2. LibreDWG reads every layout with a name and the block record it belongs to (`dwgread -O
     JSON`), and there is a layout "Model"; it finds the SummaryInfo and AppInfo sections;
  3. LibreDWG's DXF conversion of the file (`dwg2dxf`) loads in ezdxf (in its recovering
     reader where ezdxf 0.18 refuses a layer name holding a \U+XXXX escape, the form of a
     character beyond a 2004 file's code page);
  4. libdxfrw reads the file past its tables (dump_libdxfrw_web.mjs);
  5. with --write from a DWG: the entities of the kinds in NATIVE_FIELDS (those the other
     oracles do not list) are read by `dwgread -O JSON` from the written file as from the
     source, as many and with the same values (numbers within 1e-9; the fields both versions
     hold), matched in any order.
  6. with --write and a DWG SOURCE: LibreDWG finds in our file every layout of SOURCE (name,
     block record), every VIEWPORT with its fields within 1e-9, and the entities drawn on each
     layout, kind by kind, as it finds them in SOURCE.
LibreDWG's programs are taken from $VEXTRANE_LIBREDWG_DIR when it is set, else from TOOLS_DIR.
Exit 0 when all hold, 1 when one fails (each failure is printed), 2 on bad usage.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

NODE = ["node", "--single-threaded"]
TIMEOUT_S = 240

# ERROR lines of dwgread -v2 that AutoCAD's own files of the version also give (measured on
# AC10xx/libredwg__example_<year>.dwg of the corpus, written by AutoCAD): (object, pattern), the
# object as dwgread names the one it was decoding ("" outside any object). They come from
# LibreDWG's own limits (ACIS data of regions and solids, the attribute flag byte of 2010+), not
# from the files.
ATTRIB_FLAGS = r"Invalid (ATTRIB|ATTDEF)\.keep_duplicate_records \d+"
ACIS_BITS = r"bit_read_BL: unexpected 2-bit code: '11'"
ALLOWED = {
    "AC1018": [],
    "AC1024": [("ATTRIB", ATTRIB_FLAGS), ("ATTDEF", ATTRIB_FLAGS)],
    "AC1027": [("ATTRIB", ATTRIB_FLAGS), ("ATTDEF", ATTRIB_FLAGS), ("REGION", ACIS_BITS),
               ("_3DSOLID", ACIS_BITS), ("REGION", r"Invalid REGION\.wires x \d+")],
}
ALLOWED["AC1032"] = ALLOWED["AC1027"]

# libdxfrw's outcomes that AutoCAD's own files give: read whole, or read up to the objects
# section (after the header, classes, tables, blocks and entities).
LIBDXFRW_FINE = {"BAD_NONE", "BAD_READ_OBJECTS"}

# Fields of `dwgread -O JSON` compared between a source and our file of it, by entity kind.
NATIVE_FIELDS = {
    "MESH": ("dlevel", "is_watertight", "vertex", "faces", "edges", "crease"),
    "ARC_DIMENSION": ("def_pt", "text_midpt", "elevation", "flag", "user_text", "text_rotation", "ins_scale",
                      "ins_rotation", "attachment", "lspace_style", "lspace_factor", "act_measurement",
                      "flip_arrow1", "flip_arrow2", "clone_ins_pt", "xline1_pt", "xline2_pt", "center_pt",
                      "is_partial", "arc_start_param", "arc_end_param", "has_leader", "leader1_pt", "leader2_pt"),
}
TOL = 1e-9
# Sources of which LibreDWG reads none of the NATIVE_FIELDS kinds that they hold: name -> why.
NATIVE_UNREAD_SOURCES = {
    "acadsharp__sample_AC1018.dwg": "LibreDWG reads this 2004 file with errors and lists none of its "
                                    "class-based entities (MESH among them); it reads them from our saves",
}

DECODING = re.compile(r"Decode (?:object|entity|table record|table control object) (\S+)")


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, errors="replace", timeout=TIMEOUT_S, **kw)


def error_lines(tools, path):
    """The ERROR lines of dwgread -v2 as (object being decoded, message)."""
    out = run([os.path.join(tools, "dwgread"), "-v2", path])
    current, found = "", []
    for line in (out.stderr + out.stdout).splitlines():
        m = DECODING.search(line)
        if m:
            current = m.group(1)
        elif line.startswith("=========="):
            current = ""
        if "ERROR" in line:
            found.append((current, line.split("ERROR:", 1)[-1].strip()))
    return found


def check_errors(tools, path, version):
    allowed = ALLOWED.get(version, [])
    bad = [(obj, msg) for obj, msg in error_lines(tools, path)
           if not any(obj == a_obj and re.fullmatch(a_re, msg) for a_obj, a_re in allowed)]
    return ["dwgread -v2: ERROR in %s: %s" % (obj or "(file)", msg) for obj, msg in bad]


def load_json_lenient(text):
    # dwgread writes nan and inf bare, which JSON has no word for.
    text = re.sub(r"(?<![\w\"])-?(nan|inf)(?![\w\"])", "0", text)
    return json.loads(text)


def check_info_sections(doc):
    """The sections that describe the file: SummaryInfo with the creation date, and AppInfo
    (LibreDWG reads its 2007 form by name from 2007 files only; in 2004 files, ours and
    AutoCAD's alike, it keeps the bytes)."""
    problems = []
    created = (doc.get("SummaryInfo") or {}).get("TDCREATE") or [0, 0]
    if not created[0]:
        problems.append("LibreDWG finds no SummaryInfo with a creation date")
    app = doc.get("AppInfo") or {}
    if not app.get("appinfo_name") and not app.get("unknown_bits"):
        problems.append("LibreDWG finds no AppInfo")
    return problems


def check_layouts(tools, path, work):
    out_json = os.path.join(work, "file.json")
    r = run([os.path.join(tools, "dwgread"), "-O", "JSON", "-o", out_json, path])
    if not os.path.exists(out_json):
        return ["dwgread -O JSON wrote nothing (exit %d)" % r.returncode]
    try:
        with open(out_json, encoding="utf-8", errors="replace") as f:
            doc = load_json_lenient(f.read())
    except ValueError as e:
        return ["dwgread -O JSON: not JSON: %s" % e]
    problems = check_info_sections(doc)
    objects = doc.get("OBJECTS", [])
    blocks = {o["handle"][-1]: o for o in objects if o.get("object") == "BLOCK_HEADER" and "handle" in o}
    layouts = [o for o in objects if o.get("object") == "LAYOUT"]
    if not any(o.get("layout_name") == "Model" for o in layouts):
        problems.append("LibreDWG finds no layout named Model (names: %s)" %
                        [o.get("layout_name") for o in layouts])
    for o in layouts:
        name, ref = o.get("layout_name"), o.get("block_header") or [0]
        if not name:
            problems.append("LibreDWG reads layout %s without a name" % o.get("handle"))
        block = blocks.get(ref[-1])
        if block is None:
            problems.append("LibreDWG reads layout %r with block record %s, which is no block record" % (name, ref))
        elif block.get("layout") and block["layout"][-1] != o["handle"][-1]:
            problems.append("layout %r names block record %s, which names another layout %s" %
                            (name, ref, block["layout"]))
    return problems


def native_json(tools, path, work, name):
    out_json = os.path.join(work, name)
    run([os.path.join(tools, "dwgread"), "-O", "JSON", "-o", out_json, path])
    if not os.path.exists(out_json):
        return None
    with open(out_json, encoding="utf-8", errors="replace") as f:
        return load_json_lenient(f.read())


def same_values(a, b):
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(same_values(a[k], b[k]) for k in a)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(same_values(x, y) for x, y in zip(a, b))
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return abs(a - b) <= TOL * max(1.0, abs(a), abs(b))
    return a == b


def check_kept(tools, source, path, work):
    """The NATIVE_FIELDS kinds of the source, found again in our file by LibreDWG."""
    if os.path.basename(source) in NATIVE_UNREAD_SOURCES:
        print("known limit: %s" % NATIVE_UNREAD_SOURCES[os.path.basename(source)])
        return []
    was, now = native_json(tools, source, work, "source.json"), native_json(tools, path, work, "ours.json")
    if was is None or now is None:
        return ["dwgread -O JSON wrote nothing for %s" % (source if was is None else path)]
    problems = []
    for kind, fields in NATIVE_FIELDS.items():
        def values(doc):
            return [{f: o.get(f) for f in fields} for o in doc.get("OBJECTS", []) if o.get("entity") == kind]
        theirs, ours = values(was), values(now)
        # Fields that one version family stores and the other does not (the measurement from
        # 2000, the flipped arrows from 2007) are compared where both files hold them.
        absent = {f for r in theirs + ours for f in fields if r[f] is None}
        fields = tuple(f for f in fields if f not in absent)
        theirs = [{f: r[f] for f in fields} for r in theirs]
        ours = [{f: r[f] for f in fields} for r in ours]
        if len(theirs) != len(ours):
            problems.append("LibreDWG reads %d %s entities from the source, %d from our file" % (len(theirs), kind, len(ours)))
            continue
        for r in theirs:
            match = next((i for i, o in enumerate(ours) if same_values(r, o)), None)
            if match is None:
                near = min(ours, key=lambda o: sum(not same_values(r[f], o[f]) for f in fields), default={})
                problems.append("a %s of the source is not in our file with the same values (%s)" %
                                (kind, ", ".join("%s %s against %s" % (f, near.get(f), r[f]) for f in fields
                                                 if near and not same_values(r[f], near[f]))))
            else:
                ours.pop(match)
    return problems


def dwgread_json(tools, path, out_json):
    run([os.path.join(tools, "dwgread"), "-O", "JSON", "-o", out_json, path])
    if not os.path.exists(out_json):
        return None
    try:
        with open(out_json, encoding="utf-8", errors="replace") as f:
            return load_json_lenient(f.read())
    except ValueError:
        return None


# The fields of a VIEWPORT compared (those R13 and R14 files hold are a few of them: a field
# LibreDWG does not give for the source is not compared).
VIEWPORT_FIELDS = ("center", "width", "height", "view_target", "VIEWDIR", "VIEWCTR", "VIEWSIZE", "VIEWTWIST",
                   "status_flag", "num_frozen_layers")
PAPER_TOL = 1e-9


def paper_space(doc):
    """{layout name (upper-cased): {"block", "viewports", "kinds"}} of a dwgread JSON document."""
    objects = doc.get("OBJECTS", [])
    by_handle = {o["handle"][-1]: o for o in objects if "handle" in o}
    headers = {h: o for h, o in by_handle.items() if o.get("object") == "BLOCK_HEADER"}

    def block_name(header):
        block = by_handle.get((header.get("block_entity") or [0])[-1], {})
        return (block.get("name") or header.get("name") or "").upper()

    sheets = {}
    for o in objects:
        if o.get("object") == "LAYOUT" and o.get("layout_name") != "Model":
            ref = (o.get("block_header") or [0])[-1]
            if ref in headers:
                sheets[ref] = o["layout_name"].upper()
    if not any(o.get("object") == "LAYOUT" for o in objects):  # R13, R14: one sheet
        for h, o in headers.items():
            if (o.get("name") or "").upper() == "*PAPER_SPACE":
                sheets[h] = "LAYOUT1"
                break
    active = next((h for h in sheets if block_name(headers[h]) == "*PAPER_SPACE"), None)
    out = {name: {"block": block_name(headers[h]), "viewports": [], "kinds": {}} for h, name in sheets.items()}
    for o in objects:
        kind = o.get("entity")
        if kind is None or kind in ("BLOCK", "ENDBLK", "SEQEND", "VERTEX_2D", "VERTEX_3D", "ATTRIB"):
            continue
        owner = (o.get("ownerhandle") or [0])[-1]
        if o.get("entmode") == 1:
            owner = active
        if owner not in sheets:
            continue
        sheet = out[sheets[owner]]
        sheet["kinds"][kind] = sheet["kinds"].get(kind, 0) + 1
        if kind == "VIEWPORT":
            sheet["viewports"].append({k: o.get(k) for k in VIEWPORT_FIELDS})
    return out


def close(a, b):
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return abs(a - b) <= PAPER_TOL * max(1.0, abs(a))
    return a == b


def check_paper_space(tools, source, path, work):
    before = dwgread_json(tools, source, os.path.join(work, "source.json"))
    after = dwgread_json(tools, path, os.path.join(work, "written.json"))
    if before is None or after is None:
        return ["dwgread -O JSON gave nothing to compare paper space with"]
    want, got = paper_space(before), paper_space(after)
    problems = []
    for name, sheet in want.items():
        mine = got.get(name)
        if mine is None:
            problems.append("layout %s of the source is not in our file (ours: %s)" % (name, sorted(got)))
            continue
        if mine["block"] != sheet["block"]:
            problems.append("layout %s: block record %s, the source's %s" % (name, mine["block"], sheet["block"]))
        if mine["kinds"] != sheet["kinds"]:
            problems.append("layout %s: entities %s, the source's %s" % (name, mine["kinds"], sheet["kinds"]))
        for k, (a, b) in enumerate(zip(sheet["viewports"], mine["viewports"])):
            for field, value in a.items():
                if value is not None and not close(value, b.get(field)):
                    problems.append("layout %s viewport %d: %s %r, the source's %r" % (name, k, field, b.get(field), value))
    return problems


def check_dxf(tools, path, work):
    dxf = os.path.join(work, "file.dxf")
    r = run([os.path.join(tools, "dwg2dxf"), "-y", "-o", dxf, path])
    if not os.path.exists(dxf):
        return ["dwg2dxf wrote nothing (exit %d): %s" % (r.returncode, r.stderr[-300:])]
    import ezdxf
    try:
        ezdxf.readfile(dxf)
    except Exception as e:  # ezdxf raises many kinds; any of them means the DXF was refused
        # ezdxf 0.18 refuses a layer name holding a \U+XXXX escape (as DXF files before R2007
        # keep a character outside their code page) when it adds a SEQEND on that layer; its
        # recovering reader takes the same file as it is.
        if not ("\\U+" in str(e) and "layer" in str(e)):
            return ["ezdxf refuses LibreDWG's DXF of the file: %s: %s" % (type(e).__name__, e)]
        try:
            from ezdxf import recover
            recover.readfile(dxf)
        except Exception as again:
            return ["ezdxf refuses LibreDWG's DXF of the file: %s: %s" % (type(again).__name__, again)]
    return []


def check_libdxfrw(oracles, path):
    r = run(NODE + [os.path.join(oracles, "dump_libdxfrw_web.mjs"), path, "--quiet"])
    summary = next((l for l in r.stderr.splitlines() if l.startswith("SUMMARY ")), None)
    if summary is None:
        return ["libdxfrw gave no summary (exit %d): %s" % (r.returncode, r.stderr[-300:])]
    error = json.loads(summary[len("SUMMARY "):]).get("error")
    return [] if error in LIBDXFRW_FINE else ["libdxfrw: %s" % error]


def main(argv):
    if len(argv) not in (4, 8) or (len(argv) == 8 and argv[4] != "--write"):
        print(__doc__, file=sys.stderr)
        return 2
    tools, oracles, path = os.environ.get("VEXTRANE_LIBREDWG_DIR") or argv[1], argv[2], argv[3]
    if not os.path.exists(os.path.join(tools, "dwgread")):
        print("LibreDWG's programs are not in %s: run tests/tools/libredwg/build.sh" % tools)
        return 1
    source = None
    if len(argv) == 8:
        vextrane, year, out_dir = argv[5], argv[6], argv[7]
        source = path
        os.makedirs(out_dir, exist_ok=True)
        # Named with the source's extension: the corpus holds some drawings as DWG and DXF,
        # whose tests run at the same time.
        stem = os.path.basename(path).replace(".", "_")
        target = os.path.join(out_dir, "%s.%s.dwg" % (stem, year))
        r = run([vextrane, "-q", "convert", path, target, "--dwg-version", year])
        if r.returncode != 0:
            print("vextrane convert failed (%d): %s" % (r.returncode, r.stderr))
            return 1
        source, path = path, target
    with open(path, "rb") as f:
        version = f.read(6).decode("latin1")
    with tempfile.TemporaryDirectory() as work:
        problems = (check_errors(tools, path, version) + check_layouts(tools, path, work) +
                    check_dxf(tools, path, work) + check_libdxfrw(oracles, path))
        if source is not None and source.lower().endswith(".dwg"):
            problems += check_kept(tools, source, path, work)
            problems += check_paper_space(tools, source, path, work)
    for p in problems:
        print("%s: %s" % (path, p))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
