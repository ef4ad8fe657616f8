#!/usr/bin/python3
"""Paper space of a drawing through our saves, as independent readers find it.

usage: check_paper_space.py VEXTRANE OUT_DIR SOURCE TARGET...

SOURCE (a DWG or DXF file) is saved by `vextrane convert` as each TARGET (dxf:VERSION or
dwg:YEAR). Paper space is read from the source and from each saved file by an independent
reader: ezdxf for DXF, LibreDWG (`dwgread -O JSON`, from $VEXTRANE_LIBREDWG_DIR, else
~/.cache/libredwg-native) for DWG. Every layout of the source must be in the saved file with
its block record's name, its entities kind by kind, and its VIEWPORTs in order with their
centre, size, view target, direction, centre, height and twist, status flags, frozen layers (by
name) and clip boundary (by its kind) within 1e-9. A field the reader does not give for the
source (an R12-R14 viewport's view, which those files keep in extended data) is not compared. Exit 0 when all hold, 1 otherwise.
"""
import json
import math
import os
import subprocess
import sys
import tempfile

TOL = 1e-9
SKIPPED = {"BLOCK", "ENDBLK", "SEQEND", "VERTEX", "VERTEX_2D", "VERTEX_3D", "ATTRIB"}


def libredwg():
    for d in (os.environ.get("VEXTRANE_LIBREDWG_DIR"), os.path.expanduser("~/.cache/libredwg-native")):
        if d and os.path.exists(os.path.join(d, "dwgread")):
            return os.path.join(d, "dwgread")
    raise SystemExit("LibreDWG's dwgread is not found: run tests/tools/libredwg/build.sh")


def sheets_of_dxf(path):
    import ezdxf
    doc = ezdxf.readfile(path)
    out = {}
    for layout in doc.layouts:
        if layout.name == "Model":
            continue
        kinds, viewports = {}, []
        for e in layout:
            kinds[e.dxftype()] = kinds.get(e.dxftype(), 0) + 1
            if e.dxftype() != "VIEWPORT":
                continue
            d = e.dxf
            # A viewport of an R12 or R14 file keeps its view in extended data, which ezdxf 0.18
            # does not read into its fields: the view is not compared for such a source.
            in_xdata = not d.hasattr("view_height")
            clip = d.get("clipping_boundary_handle", "0")
            clip_entity = doc.entitydb.get(clip) if clip not in (None, "0") else None
            viewports.append({
                "center": list(d.center), "width": d.width, "height": d.height,
                "view_target": None if in_xdata else list(d.get("view_target_point", (0, 0, 0))),
                "view_direction": None if in_xdata else list(d.get("view_direction_vector", (0, 0, 1))),
                "view_center": None if in_xdata else list(d.get("view_center_point", (0, 0)))[:2],
                "view_height": None if in_xdata else d.get("view_height"),
                "view_twist": None if in_xdata else math.radians(d.get("view_twist_angle", 0)),
                "status": d.get("flags"),
                "frozen": sorted(n.upper() for n in e.frozen_layers),
                "clip": clip_entity.dxftype() if clip_entity is not None else None,
            })
        out[layout.name.upper()] = {"block": layout.block_record.dxf.name.upper(), "kinds": kinds,
                                    "viewports": viewports}
    return out


def sheets_of_dwg(path, work):
    out_json = os.path.join(work, os.path.basename(path) + ".json")
    subprocess.run([libredwg(), "-O", "JSON", "-o", out_json, path], capture_output=True, timeout=240)
    with open(out_json, encoding="utf-8", errors="replace") as f:
        text = f.read()
    doc = json.loads(text)
    objects = doc.get("OBJECTS", [])
    by_handle = {o["handle"][-1]: o for o in objects if "handle" in o}
    headers = {h: o for h, o in by_handle.items() if o.get("object") == "BLOCK_HEADER"}
    layers = {h: (o.get("name") or "").upper() for h, o in by_handle.items() if o.get("object") == "LAYER"}

    def block_name(header):
        block = by_handle.get((header.get("block_entity") or [0])[-1], {})
        return (block.get("name") or header.get("name") or "").upper()

    sheets = {}
    for o in objects:
        if o.get("object") == "LAYOUT" and o.get("layout_name") != "Model":
            ref = (o.get("block_header") or [0])[-1]
            if ref in headers:
                sheets[ref] = o["layout_name"].upper()
    if not any(o.get("object") == "LAYOUT" for o in objects):
        for h, o in headers.items():
            if (o.get("name") or "").upper() == "*PAPER_SPACE":
                sheets[h] = "LAYOUT1"
                break
    active = next((h for h in sheets if block_name(headers[h]) == "*PAPER_SPACE"), None)
    out = {name: {"block": block_name(headers[h]), "kinds": {}, "viewports": []} for h, name in sheets.items()}
    for o in objects:
        kind = o.get("entity")
        if kind is None or kind in SKIPPED:
            continue
        owner = active if o.get("entmode") == 1 else (o.get("ownerhandle") or [0])[-1]
        if owner not in sheets:
            continue
        sheet = out[sheets[owner]]
        sheet["kinds"][kind] = sheet["kinds"].get(kind, 0) + 1
        if kind != "VIEWPORT":
            continue
        clip = by_handle.get((o.get("clip_boundary") or [0])[-1])
        sheet["viewports"].append({
            "center": o.get("center"), "width": o.get("width"), "height": o.get("height"),
            "view_target": o.get("view_target"), "view_direction": o.get("VIEWDIR"),
            "view_center": o.get("VIEWCTR"), "view_height": o.get("VIEWSIZE"), "view_twist": o.get("VIEWTWIST"),
            "status": o.get("status_flag"),
            "frozen": sorted(layers.get(r[-1], "?") for r in (o.get("frozen_layers") or [])),
            "clip": clip.get("entity") if clip else None,
        })
    # Entities in a sheet's list order: LibreDWG lists objects by handle, the order a save keeps.
    return out


def sheets_of(path, work):
    return sheets_of_dwg(path, work) if path.lower().endswith(".dwg") else sheets_of_dxf(path)


def close(a, b):
    if isinstance(a, (list, tuple)) and isinstance(b, (list, tuple)):
        return len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return abs(a - b) <= TOL * max(1.0, abs(a))
    return a == b


def compare(want, got, where):
    problems = []
    for name, sheet in want.items():
        mine = got.get(name)
        if mine is None:
            problems.append(f"{where}: layout {name} is missing (there: {sorted(got)})")
            continue
        if mine["block"] != sheet["block"]:
            problems.append(f"{where}: layout {name}: block record {mine['block']}, the source's {sheet['block']}")
        if mine["kinds"] != sheet["kinds"]:
            problems.append(f"{where}: layout {name}: entities {mine['kinds']}, the source's {sheet['kinds']}")
        for k, (a, b) in enumerate(zip(sheet["viewports"], mine["viewports"])):
            for field, value in a.items():
                if value is not None and not close(value, b.get(field)):
                    problems.append(f"{where}: layout {name} viewport {k}: {field} {b.get(field)!r}, the source's {value!r}")
    return problems


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    vextrane, out_dir, source = argv[1], argv[2], argv[3]
    os.makedirs(out_dir, exist_ok=True)
    stem = os.path.basename(source).replace(".", "_")
    problems = []
    with tempfile.TemporaryDirectory() as work:
        want = sheets_of(source, work)
        if not want:
            problems.append(f"{source}: the source has no layout of paper space to compare")
        for target in argv[4:]:
            fmt, _, version = target.partition(":")
            path = os.path.join(out_dir, f"{stem}.{version}.{fmt}")
            option = "--dwg-version" if fmt == "dwg" else "--dxf-version"
            r = subprocess.run([vextrane, "-q", "convert", source, path, option, version], capture_output=True, text=True)
            if r.returncode != 0:
                problems.append(f"{path}: vextrane convert failed ({r.returncode}): {r.stderr.strip()}")
                continue
            problems += compare(want, sheets_of(path, work), path)
    for p in problems:
        print(p)
    print(f"{source}: {'ok' if not problems else 'FAILED'} ({len(argv) - 4} saves)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
