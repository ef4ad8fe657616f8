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
- "applications": the upper-cased names of the APPID records.

An item is (group code, value): texts, layer names, handles and bytes (hexadecimal) as
texts, integers as the signed values of their width, points as (x, y, z), reals as floats
(rounded to 10 digits, below 1 to 10 decimals).

Known limit of dwgread: it reads the layer handle of a 1003 item with its bytes reversed (the
file stores it most significant byte first, as every handle of extended data); it is turned
round here before the layer is looked up.

Usage: xdata_oracle.py DWGREAD FILE   (prints the summary as JSON)
"""
import json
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
    return {"entities": Counter(), "layers": {}, "linetypes": {}, "blocks": {}, "applications": set()}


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
    for o in objects:
        kind = o.get("entity") or o.get("object")
        x = groups(o)
        if "entity" in o:
            key = (x, rounded(float(o.get("ltype_scale", 1.0))), bool(o.get("invisible", 0)),
                   rounded(float(o.get("thickness") or 0.0)), dwg_lineweight(o.get("linewt")))
            if kind in WRITTEN_DWG and key != PLAIN and not paper(o):
                s["entities"][key] += 1
        elif kind == "LAYER":
            name = o.get("name", "").upper()
            plots = bool(int(o.get("flag0", LAYER_PLOTS)) & LAYER_PLOTS)
            s["layers"][name] = (x, plots if name != "DEFPOINTS" else None)
        elif kind == "LTYPE":
            s["linetypes"][o.get("name", "").upper()] = x
        elif kind == "BLOCK_HEADER":
            s["blocks"][o.get("name", "").upper()] = x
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
    spaces = [doc.modelspace()] + [b for b in doc.blocks if not b.name.upper().startswith("*PAPER_SPACE")
                                   and b.name.upper() != "*MODEL_SPACE"]
    def key(e):
        thickness = e.dxf.get("thickness", 0.0) if e.dxf.is_supported("thickness") else 0.0
        return (groups(e), rounded(float(e.dxf.get("ltscale", 1.0))), bool(e.dxf.get("invisible", 0)),
                rounded(float(thickness)), int(e.dxf.get("lineweight", -1)))

    for space in spaces:
        for e in space:
            if e.dxftype() in WRITTEN_DXF and key(e) != PLAIN:
                s["entities"][key(e)] += 1
            if e.dxftype() == "INSERT":
                for a in e.attribs:
                    if key(a) != PLAIN:
                        s["entities"][key(a)] += 1
    for layer in doc.layers:
        name = layer.dxf.name.upper()
        s["layers"][name] = (groups(layer), bool(layer.dxf.get("plot", 1)) if name != "DEFPOINTS" else None)
    for lt in doc.linetypes:
        s["linetypes"][lt.dxf.name.upper()] = groups(lt)
    for b in doc.blocks:
        s["blocks"][b.name.upper()] = groups(b.block_record)
    return s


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
                      "records": records_with_data(s)}))
