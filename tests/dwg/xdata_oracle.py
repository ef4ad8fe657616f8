#!/usr/bin/env python3
"""Extended data of a DWG or DXF file as an independent reader finds them: LibreDWG's dwgread
(JSON) for DWG, ezdxf for DXF. Both give the same form, so that a source file and the files we
saved from it can be compared:

- "entities": a Counter of the entities a save carries (model space and blocks; kinds we
  write) that have extended data, a linetype scale other than 1, the invisible flag, a
  thickness or a lineweight other than by layer: each as (extended data, linetype scale,
  invisible, thickness, lineweight), the extended data a tuple of (APPLICATION, items);
- "layers", "linetypes", "blocks": extended data of the table records by upper-cased name (of
  a layer with its plot flag);
- "applications": the upper-cased names of the APPID records;
- "handles": what each handle names: ("ENTITY", layer) for an entity a save carries (model
  space and blocks), (table, name) for a layer, linetype, block record or APPID record (names
  upper-cased); "records": the handle of each (table, name); "repeated": the handles that more
  than one object of the file has; "seed": the header's HANDSEED and "highest" the largest
  handle of the file;
- "styles": every text style record (STYLE) by upper-cased name (a shape file, which has no
  name, by ("SHAPE", its upper-cased file)): font file, big font file, fixed height, width
  factor, oblique angle (radians), generation flags, last height, shape-file and vertical
  flags and its extended data (the TrueType family and flags of ACAD among them);
- "block_records": the description, units (INSUNITS code), explodable flag and scaling (1
  uniformly) of every block record but the spaces', by upper-cased name; None for what the
  file's version does not hold (DWG and DXF before 2007 have no units and flags, DWG before
  2000 and DXF R12 no description);
- "complex_linetypes": the dashes of every linetype with shapes or texts, by upper-cased name:
  each (length, flags, shape number (None for a text), style (as the key of "styles"),
  x offset, y offset, scale, rotation (radians), text);
- "text_styles": a Counter of the texts a save carries (TEXT, MTEXT, ATTRIB, ATTDEF of model
  space and blocks) as (kind, upper-cased style name); None for a style the reader cannot
  tell (dwgread gives no style of an R2018 ATTRIB): such kinds are not compared.

An item is (group code, value): texts, layer names, handles and bytes (hexadecimal) as
texts, integers as the signed values of their width, points as (x, y, z), reals as floats
(rounded to 10 digits, below 1 to 10 decimals).

Known limit of dwgread: it reads the layer handle of a 1003 item with its bytes reversed (the
file stores it most significant byte first, as every handle of extended data); it is turned
round here before the layer is looked up.

Usage: xdata_oracle.py DWGREAD FILE   (prints the summary as JSON)
"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile
from collections import Counter

# DWG object names (dwgread) of the entities a save writes, by our DXF names.
WRITTEN_DWG = {
    "LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE_2D", "POLYLINE_3D", "POLYLINE_PFACE",
    "TEXT", "MTEXT", "ATTRIB", "ATTDEF", "POINT", "SOLID", "TRACE", "INSERT", "MINSERT", "HATCH", "LEADER",
    "DIMENSION_ORDINATE", "DIMENSION_LINEAR", "DIMENSION_ALIGNED", "DIMENSION_ANG3PT", "DIMENSION_ANG2LN",
    "DIMENSION_RADIUS", "DIMENSION_DIAMETER",
}
WRITTEN_DXF = {
    "LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "TEXT", "MTEXT", "ATTRIB", "ATTDEF", "POINT",
    "SOLID", "TRACE", "INSERT", "HATCH", "LEADER", "DIMENSION",
}
# The kinds whose handles are followed through a save: those above and the ones a save writes
# where the target holds them.
KEPT_KINDS = {"SPLINE", "3DFACE", "XLINE", "RAY", "TOLERANCE", "MLINE", "WIPEOUT", "REGION", "3DSOLID", "BODY"}
HANDLE_DWG = WRITTEN_DWG | KEPT_KINDS
HANDLE_DXF = WRITTEN_DXF | KEPT_KINDS


# The plot bit of a layer's flags (dwgread's flag0). Layer DEFPOINTS never plots, whatever its
# flag says: ezdxf clears its flag, dwgread gives an R14 one without it (R14 files store no
# plot flag), so its flag is not compared.
LAYER_PLOTS = 16

# The key of an entity with nothing of these.
PLAIN = ((), 1.0, False, 0.0, -1)

# DWG lineweight indices as DXF values (hundredths of a millimetre; -1 by layer, -2 by block,
# -3 default).
LINEWEIGHTS = [0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211]
DWG_SPECIAL_LINEWEIGHTS = {29: -1, 30: -2, 31: -3}


def dwg_lineweight(index):
    if index is None:
        return -1
    index = int(index)
    return LINEWEIGHTS[index] if index < len(LINEWEIGHTS) else DWG_SPECIAL_LINEWEIGHTS.get(index, -3)


def signed(value, bits):
    value &= (1 << bits) - 1
    return value - (1 << bits) if value >> (bits - 1) else value


def rounded(value):
    """Reals to 10 digits, those below 1 to 10 decimals: dwgread prints 15 or 16 digits, not
    always the shortest exact form, and small values to about 1e-15."""
    if isinstance(value, float):
        return round(value, 10) + 0.0 if abs(value) < 1 else float(f"{value:.10g}")
    if isinstance(value, tuple):
        return tuple(rounded(v) for v in value)
    return value


def canonical(groups):
    """((APP, ((code, value), ...)), ...) of a list of (app, [(code, value), ...])."""
    return tuple((app.upper(), tuple((c, rounded(v)) for c, v in items)) for app, items in groups if items)


def summary():
    return {"entities": Counter(), "layers": {}, "linetypes": {}, "blocks": {}, "applications": set(),
            "handles": {}, "records": {}, "repeated": [], "seed": 0, "highest": 0,
            "styles": {}, "text_styles": Counter(), "block_records": {}, "complex_linetypes": {}}


# The tables whose records are compared by handle, by dwgread's object names.
HANDLE_TABLES = {"LAYER": "LAYER", "LTYPE": "LTYPE", "BLOCK_HEADER": "BLOCK_RECORD", "APPID": "APPID"}


def add_record(s, table, name, handle):
    if handle and s.get("with_handles", True):
        s["handles"][handle] = (table, name.upper())
        s["records"].setdefault((table, name.upper()), handle)



def style_key(name, font, shape):
    return ("SHAPE", (font or "").upper()) if shape else (name or "").upper()


DASH_TEXT, DASH_SHAPE = 2, 4


def dash(length, flags, shape, style, x, y, scale, rotation, text):
    return (rounded(float(length)), int(flags), None if flags & DASH_TEXT else int(shape),
            style if flags & (DASH_TEXT | DASH_SHAPE) else None, rounded(float(x)), rounded(float(y)),
            rounded(float(scale)), rounded(float(rotation)), text if flags & DASH_TEXT else None)


def is_space(name):
    return name.upper().startswith(("*MODEL_SPACE", "*PAPER_SPACE"))


TEXT_KINDS = {"TEXT", "MTEXT", "ATTRIB", "ATTDEF"}
STYLE_SHAPE_FILE, STYLE_VERTICAL = 1, 4


def style_entry(s, name, font, bigfont, fields, shape, vertical, xdata):
    """Adds a STYLE record's fields to the summary `s`; `fields` are the fixed height, width
    factor, oblique angle (radians), generation flags and last height."""
    key = style_key(name, font, shape)
    height, width, oblique, generation, last = fields
    s["styles"][key] = (font or "", bigfont or "", rounded(float(height)), rounded(float(width)),
                        rounded(float(oblique)), int(generation), rounded(float(last)), bool(shape),
                        bool(vertical), xdata)


def handle_value(h):
    """The handle of a reference as dwgread prints it: [code, size, value] or, for a relative
    reference, [code, size, offset, absolute handle]."""
    if not isinstance(h, list) or len(h) < 3:
        return None
    return h[3] if len(h) >= 4 else h[2]


def dwg_xdata(dwgread, path):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.json")
        p = subprocess.run([dwgread, "-O", "JSON", "-o", out, path], capture_output=True, text=True, timeout=600)
        if not os.path.exists(out):
            raise RuntimeError(f"dwgread {path}: exit {p.returncode}: {p.stderr.strip()[-300:]}")
        with open(out, encoding="utf-8", errors="replace") as f:
            # dwgread writes numbers that are not finite as C prints them, and huge ones with a
            # trailing point ("1e300" as "1000...000."; it meets them in the fields of objects it
            # misreads).
            text = re.sub(r"(?<=[\[ ,:])-?(nan|inf)\b", "NaN", f.read())
            data = json.loads(re.sub(r"(?<=\d)\.(?=[ ,\]])", ".0", text))
    s = summary()
    import xrecord_oracle
    s["trees"] = xrecord_oracle.dwg_trees(data)
    objects = data["OBJECTS"]
    by_handle = {handle_value(o.get("handle")): o for o in objects}
    apps = {handle_value(o["handle"]): o.get("name", "") for o in objects if o.get("object") == "APPID"}
    layers = {handle_value(o["handle"]): o.get("name", "") for o in objects if o.get("object") == "LAYER"}

    def groups(o):
        out = []
        for item in o.get("eed") or []:
            if "handle" in item:
                out.append((apps.get(handle_value(item["handle"]), "?"), []))
            if not out or "code" not in item:
                continue
            code, value = item["code"] + 1000, item.get("value")
            if code == 1002:
                value = "}" if value else "{"
            elif code == 1003:
                value = layers.get(int.from_bytes(int(value).to_bytes(8, "little"), "big"), "?").upper()
            elif code == 1004:
                value = str(value).upper()
            elif code == 1005:
                value = format(handle_value(value) or 0, "X")
            elif 1010 <= code <= 1013:
                value = tuple(float(v) for v in value)
            elif 1040 <= code <= 1042:
                value = float(value)
            elif code == 1070:
                value = signed(int(value), 16)
            elif code == 1071:
                value = signed(int(value), 32)
            out[-1][1].append((code, value))
        return canonical(out)

    def paper(o):
        if o.get("entmode") == 1:
            return True
        owner = by_handle.get(handle_value(o.get("ownerhandle")))
        return owner is not None and str(owner.get("name", "")).upper().startswith("*PAPER_SPACE")

    s["applications"] = {a.upper() for a in apps.values()}
    counted = Counter(handle_value(o.get("handle")) for o in objects)
    s["repeated"] = sorted(h for h, n in counted.items() if n > 1 and h)
    s["seed"] = handle_value(data.get("HEADER", {}).get("HANDSEED")) or 0
    s["highest"] = max((h for h in counted if h), default=0)
    styles = {handle_value(o["handle"]): o.get("name", "").upper() for o in objects if o.get("object") == "STYLE"}
    style_keys = {handle_value(o["handle"]): style_key(o.get("name"), o.get("font_file"), o.get("is_shape"))
                  for o in objects if o.get("object") == "STYLE"}

    def area_text(o, at):
        """The text at `at` of a linetype's text area: UTF-16 in the 512 bytes of R2007 and
        later, bytes before."""
        area = bytes.fromhex(o.get("strings_area") or "")
        if len(area) == 512:
            units = area[at:].decode("utf-16-le", errors="replace")
            return units.split("\0")[0]
        return area[at:].split(b"\0")[0].decode("cp1252", errors="replace")
    for o in objects:
        kind = o.get("entity") or o.get("object")
        x = groups(o)
        if kind in HANDLE_TABLES:
            add_record(s, HANDLE_TABLES[kind], o.get("name", ""), handle_value(o.get("handle")))
        if kind in TEXT_KINDS and not paper(o):
            s["text_styles"][(kind, styles.get(handle_value(o.get("style"))))] += 1
        if kind == "STYLE":
            style_entry(s, o.get("name"), o.get("font_file"), o.get("bigfont_file"),
                        (o.get("text_size", 0), o.get("width_factor", 1), o.get("oblique_angle", 0),
                         o.get("generation", 0), o.get("last_height", 0)),
                        o.get("is_shape", 0), o.get("is_vertical", 0), x)
        if "entity" in o:
            key = (x, rounded(float(o.get("ltype_scale", 1.0))), bool(o.get("invisible", 0)),
                   rounded(float(o.get("thickness") or 0.0)), dwg_lineweight(o.get("linewt")))
            if kind in HANDLE_DWG and not paper(o):
                layer = layers.get(handle_value(o.get("layer")), "?").upper()
                s["handles"][handle_value(o.get("handle"))] = ("ENTITY", layer)
            if kind in WRITTEN_DWG and key != PLAIN and not paper(o):
                s["entities"][key] += 1
        elif kind == "LAYER":
            name = o.get("name", "").upper()
            plots = bool(int(o.get("flag0", LAYER_PLOTS)) & LAYER_PLOTS)
            s["layers"][name] = (x, plots if name != "DEFPOINTS" else None)
        elif kind == "LTYPE":
            s["linetypes"][o.get("name", "").upper()] = x
            dashes = o.get("dashes") or []
            if any(d.get("shape_flag") for d in dashes):
                s["complex_linetypes"][o.get("name", "").upper()] = tuple(
                    dash(d.get("length", 0), d.get("shape_flag", 0), d.get("complex_shapecode", 0),
                         style_keys.get(handle_value(d.get("style"))), d.get("x_offset", 0), d.get("y_offset", 0),
                         d.get("scale", 1), d.get("rotation", 0),
                         area_text(o, d.get("complex_shapecode", 0)) if d.get("shape_flag", 0) & DASH_TEXT else None)
                    for d in dashes)
        elif kind == "BLOCK_HEADER":
            s["blocks"][o.get("name", "").upper()] = x
            if not is_space(o.get("name", "")):
                explodable, scaling = o.get("explodable"), o.get("block_scaling")
                s["block_records"][o.get("name", "").upper()] = (
                    o.get("description"), o.get("insert_units"),
                    None if explodable is None else bool(explodable), None if scaling is None else int(scaling))
    return s


def dxf_xdata(path):
    import ezdxf
    from ezdxf import recover

    with open(path, "rb") as f:
        binary = f.read(22).startswith(b"AutoCAD Binary DXF")
    doc = ezdxf.readfile(path) if binary else recover.readfile(path)[0]  # recover reads no binary files
    import xrecord_oracle
    trees = xrecord_oracle.dxf_trees(doc)

    def groups(e):
        if not e.xdata:
            return ()
        out = []
        for app, tags in e.xdata.data.items():
            items = []
            for t in tags:
                code, value = t.code, t.value
                if code == 1001:
                    continue
                if 1010 <= code <= 1013:
                    value = tuple(float(v) for v in value)
                elif 1040 <= code <= 1042:
                    value = float(value)
                elif code in (1070, 1071):
                    value = int(value)
                elif code == 1003:
                    value = str(value).upper()
                elif code == 1004:
                    value = value.hex().upper() if isinstance(value, (bytes, bytearray)) else str(value).upper()
                elif code == 1005:
                    value = str(value).upper()
                items.append((code, value))
            out.append((app, items))
        return canonical(out)

    s = summary()
    s["trees"] = trees
    s["applications"] = {a.dxf.name.upper() for a in doc.appids}
    counted = dxf_handles(path) if not binary else Counter()
    s["repeated"] = sorted(h for h, n in counted.items() if n > 1)
    s["seed"] = int(doc.header.get("$HANDSEED", "0"), 16)
    s["highest"] = max(counted, default=0)
    # An R12 file has no handles: ezdxf makes up its own, which say nothing of the file.
    with_handles = s["with_handles"] = doc.dxfversion > "AC1009"

    def entity_handle(e):
        h = int(e.dxf.handle, 16) if e.dxf.handle and with_handles else 0
        if h and e.dxftype() in HANDLE_DXF:
            s["handles"][h] = ("ENTITY", e.dxf.layer.upper())

    spaces = [doc.modelspace()] + [b for b in doc.blocks if not b.name.upper().startswith("*PAPER_SPACE")
                                   and b.name.upper() != "*MODEL_SPACE"]
    def key(e):
        thickness = e.dxf.get("thickness", 0.0) if e.dxf.is_supported("thickness") else 0.0
        return (groups(e), rounded(float(e.dxf.get("ltscale", 1.0))), bool(e.dxf.get("invisible", 0)),
                rounded(float(thickness)), int(e.dxf.get("lineweight", -1)))

    def text_style(e):
        s["text_styles"][(e.dxftype(), e.dxf.get("style", "Standard").upper())] += 1

    for space in spaces:
        for e in space:
            entity_handle(e)
            if e.dxftype() in WRITTEN_DXF and key(e) != PLAIN:
                s["entities"][key(e)] += 1
            if e.dxftype() in TEXT_KINDS:
                text_style(e)
            if e.dxftype() == "INSERT":
                for a in e.attribs:
                    entity_handle(a)
                    text_style(a)
                    if key(a) != PLAIN:
                        s["entities"][key(a)] += 1
    for table, records in (("LAYER", doc.layers), ("LTYPE", doc.linetypes), ("APPID", doc.appids)):
        for r in records:
            add_record(s, table, r.dxf.name, int(r.dxf.handle, 16) if r.dxf.handle else 0)
    for b in doc.blocks:
        r = b.block_record
        add_record(s, "BLOCK_RECORD", b.name, int(r.dxf.handle, 16) if r.dxf.handle else 0)
    if counted:  # what ezdxf added on its own (a layer DEFPOINTS, ...) is not the file's
        s["handles"] = {h: x for h, x in s["handles"].items() if h in counted}
        s["records"] = {k: h for k, h in s["records"].items() if h in counted}
    # From the entity database: the style table keeps one of the shape files, which share
    # their empty name.
    for t in [e for e in doc.entitydb.values() if e.dxftype() == "STYLE"]:
        flags = t.dxf.get("flags", 0)
        style_entry(s, t.dxf.name, t.dxf.get("font", "txt"), t.dxf.get("bigfont", ""),
                    (t.dxf.get("height", 0), t.dxf.get("width", 1), math.radians(t.dxf.get("oblique", 0)),
                     t.dxf.get("generation_flags", 0), t.dxf.get("last_height", 2.5)),
                    flags & STYLE_SHAPE_FILE, flags & STYLE_VERTICAL, groups(t))
    for layer in doc.layers:
        name = layer.dxf.name.upper()
        s["layers"][name] = (groups(layer), bool(layer.dxf.get("plot", 1)) if name != "DEFPOINTS" else None)
    def dxf_style_key(handle):
        t = doc.entitydb.get(str(handle).upper())
        if t is None or t.dxftype() != "STYLE":
            return None
        return style_key(t.dxf.name, t.dxf.get("font", "txt"), t.dxf.get("flags", 0) & STYLE_SHAPE_FILE)

    for lt in doc.linetypes:
        s["linetypes"][lt.dxf.name.upper()] = groups(lt)
        tags = lt.pattern_tags.tags if lt.pattern_tags else []
        dashes = []
        for t in tags:
            if t.code == 49:
                dashes.append({49: t.value, 74: 0, 75: 0, 340: None, 44: 0, 45: 0, 46: 1, 50: 0, 9: ""})
            elif dashes and t.code in dashes[-1]:
                dashes[-1][t.code] = t.value
        if any(d[74] for d in dashes):
            s["complex_linetypes"][lt.dxf.name.upper()] = tuple(
                dash(d[49], d[74], d[75], dxf_style_key(d[340]), d[44], d[45], d[46], math.radians(d[50]), d[9])
                for d in dashes)
    r12, flags = doc.dxfversion <= "AC1009", doc.dxfversion >= "AC1021"
    for b in doc.blocks:
        s["blocks"][b.name.upper()] = groups(b.block_record)
        if not is_space(b.name):
            r = b.block_record.dxf
            s["block_records"][b.name.upper()] = (
                None if r12 else b.block.dxf.get("description", ""), int(r.get("units", 0)) if flags else None,
                bool(r.get("explode", 1)) if flags else None, int(r.get("scale", 0)) if flags else None)
    return s


def dxf_handles(path):
    """How many records of an ASCII DXF file have each handle (group 5, a dimension style's
    105), the header's variables left out."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [line.strip() for line in f]
    counted = Counter()
    record, section, named = "", "", False
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i], lines[i + 1]
        if code == "0":
            record, named = value, value == "SECTION"
        elif code == "2" and named:  # the section's name (header variables have groups 2 too)
            section, named = value, False
        elif section != "HEADER" and code == ("105" if record == "DIMSTYLE" else "5"):
            counted[int(value, 16)] += 1
    return counted


def handle_differences(source, saved, what):
    """Texts naming the entities and records of `source` that `saved` holds with another
    handle, and faults of `saved`'s handles (one given twice, HANDSEED not above them all).
    An entity of the source the save does not write is named when its handle names nothing
    else (`lost` counts them); one whose handle names another object is a fault."""
    out = []
    lost = 0
    for h, (table, name) in source["handles"].items():
        found = saved["handles"].get(h)
        if table != "ENTITY":
            # Records are matched by name: the first of a name. The sheets' records are left to
            # the paper space checks: dwgread names several of them alike in a source, and a
            # DXF save gives the sheets' records, blocks and entities new handles.
            if table == "BLOCK_RECORD" and name.startswith("*PAPER_SPACE"):
                continue
            other = saved["records"].get((table, name))
            if source["records"].get((table, name)) == h and other is not None and other != h:
                out.append(f"{what}: {table} {name} has handle {other:X}, not {h:X}")
        elif found is None:
            lost += 1
        elif found[0] != table or (name != "?" and found[1] != name):  # "?": dwgread found no layer
            out.append(f"{what}: the entity {h:X} on layer {name} is now {found}")
    if saved["repeated"]:
        out.append(f"{what}: handles given twice: {[format(h, 'X') for h in saved['repeated'][:10]]}")
    if saved["seed"] <= saved["highest"]:
        out.append(f"{what}: HANDSEED {saved['seed']:X} is not above the handle {saved['highest']:X}")
    return out, lost


def records_with_data(s):
    """How many layer, linetype and block records hold extended data."""
    def data(table, x):
        return x[0] if table == "layers" else x
    return {t: sum(1 for x in s[t].values() if data(t, x)) for t in ("layers", "linetypes", "blocks")}


def differences(source, saved, what):
    """Texts naming what `saved` lacks or holds beyond `source`."""
    out = []
    lost = source["entities"] - saved["entities"]
    extra = saved["entities"] - source["entities"]
    if lost:
        out.append(f"{what}: {sum(lost.values())} entities' extended data and properties not found, e.g. {str(next(iter(lost)))[:300]}")
    if extra:
        out.append(f"{what}: {sum(extra.values())} entities' extended data and properties not in the source, e.g. {str(next(iter(extra)))[:300]}")
    for table in ("layers", "linetypes", "blocks"):
        for name, x in source[table].items():
            if name in saved[table] and saved[table][name] != x:
                out.append(f"{what}: {table[:-1]} {name}: {saved[table][name]!s:.200} instead of {x!s:.200}")
    for name, fields in source["block_records"].items():
        other = saved["block_records"].get(name)
        if other is not None and any(a is not None and b is not None and a != b for a, b in zip(fields, other)):
            out.append(f"{what}: block record {name}: (description, units, explodable, scaling) {other} instead of {fields}")
    for name, dashes in source["complex_linetypes"].items():
        if saved["complex_linetypes"].get(name) != dashes:
            out.append(f"{what}: linetype {name}: dashes {saved['complex_linetypes'].get(name)!s:.300} instead of "
                       f"{dashes!s:.300}")
    for name, fields in source["styles"].items():
        if name not in saved["styles"]:
            out.append(f"{what}: text style {name} not found")
        elif saved["styles"][name] != fields:
            out.append(f"{what}: text style {name}: {saved['styles'][name]!s:.300} instead of {fields!s:.300}")
    unknown = {k for k, style in list(source["text_styles"]) + list(saved["text_styles"]) if style is None}
    def told(c):
        return Counter({k: n for k, n in c.items() if k[0] not in unknown})
    if told(source["text_styles"]) != told(saved["text_styles"]):
        out.append(f"{what}: texts by style {sorted(told(saved['text_styles']).items())!s:.300} instead of "
                   f"{sorted(told(source['text_styles']).items())!s:.300}")
    missing = source["applications"] - saved["applications"]
    if missing:
        out.append(f"{what}: applications not registered: {sorted(missing)[:10]}")
    return out


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    dwgread, path = sys.argv[1:3]
    s = dxf_xdata(path) if path.lower().endswith(".dxf") else dwg_xdata(dwgread, path)
    print(json.dumps({"entities": sum(s["entities"].values()), "applications": sorted(s["applications"]),
                      "records": records_with_data(s), "styles": sorted(str(k) for k in s["styles"]),
                      "texts by style": sorted(str(k) for k in s["text_styles"])}))
