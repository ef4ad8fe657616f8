"""Extension dictionaries of a DWG or DXF file as an independent reader finds them: LibreDWG's
dwgread (its JSON, read by xdata_oracle.py) for DWG, ezdxf for DXF, in one form for both:

- "entities": a Counter of the trees of the entities a save carries (model space and blocks;
  kinds we write), each as (entity type, tree);
- "records": the trees of layer, linetype and block records by (TABLE, upper-cased name);
- "anonymous": a Counter of the trees of anonymous blocks' records (a save numbers them anew);
- "named": the trees of the named object dictionary's entries by key, but for those a save
  makes itself (SAVE_MAKES) and empty dictionaries (those whose objects are all of kinds left
  out, which a save leaves out, and those ezdxf makes when it reads a file);
- "variables": the values of AcDbVariableDictionary's variables by name (a save adds its own);
- "groups": the groups of ACAD_GROUP by name: (description, unnamed, selectable, the sorted
  (type, LAYER) of their entities of the kinds a save writes).

A tree is ("D", hard owner, ((key, tree), ...) sorted by key) for a dictionary and ("X",
((code, value), ...)) for an XRECORD. Entries of other kinds are left out (the document does
not keep them; a save names them in its warning). Values: texts as texts, bytes as upper-case
hexadecimal, points as (x, y, z), reals rounded (xdata_oracle.rounded), integers, handles of
320-329 and 1005 as integers, references (330-369) as what they name: ("entity", type) or
("object", type), None for none. A save keeps references to what it writes and the document
keeps: dictionaries and XRECORDs of the trees, layers, linetypes, block records and entities of
the kinds it writes; a reference to anything else (a scale, a style, a material ... of the
named object dictionary) it writes as none, and it is taken as none here.

"faults" lists the objects of a tree whose owner is not the entity, record or dictionary that
holds them (only a DWG file's: ezdxf gives owners as it builds them).
"""
import re
from collections import Counter

import xdata_oracle  # noqa: E402 (each imports the other where it needs it)

TREE_KINDS = {"DICTIONARY", "ACDBDICTIONARYWDFLT", "XRECORD", "DICTIONARYVAR"}
SAVE_MAKES = {"ACAD_GROUP", "ACAD_LAYOUT", "ACAD_MLINESTYLE", "ACAD_PLOTSETTINGS", "ACAD_PLOTSTYLENAME", "ACAD_COLOR",
              "ACAD_MATERIAL", "AcDbVariableDictionary"}
REFERENCE_CODES = range(330, 370)
POINT_CODES = set(range(10, 38)) | set(range(110, 140)) | set(range(210, 240)) | set(range(1010, 1040))
BINARY_CODES = set(range(310, 320)) | {1004}


def summary():
    return {"entities": Counter(), "records": {}, "anonymous": Counter(), "named": {}, "variables": {}, "groups": {},
            "faults": []}


def named_entries(s, root_entries, tree_of):
    """The "named" and "variables" of the root dictionary's (key, child) entries; `tree_of`
    gives a child's tree and how many entries the child has."""
    for key, child in root_entries:
        t, entries = tree_of(child)
        if key == "AcDbVariableDictionary" and t is not None:
            s["variables"] = {k: v for k, v in t[2]}
        elif key not in SAVE_MAKES and t is not None and not (t[0] == "D" and not t[2]):
            # (An empty dictionary holds nothing: ezdxf makes some it needs when it reads a file.)
            s["named"][key] = t


KEPT_OBJECTS = {"LAYER", "LTYPE", "BLOCK_HEADER", "BLOCK_RECORD"}


def same_names(kind):
    """A reference's target as both readers name it: dwgread's entity names as DXF types, ezdxf's
    BLOCK_RECORD as dwgread's BLOCK_HEADER."""
    if kind[0] == "entity":
        return ("entity", entity_kind(kind[1]))
    return ("object", "BLOCK_HEADER" if kind[1] == "BLOCK_RECORD" else kind[1])


def kept_target(kind, name, in_tree):
    """Whether a save keeps a reference to an object or entity of `kind` ("entity" or "object",
    type); `in_tree`: it is an object of an extension dictionary's tree."""
    if kind[0] == "entity":
        return kind[1] in xdata_oracle.WRITTEN_DWG or kind[1] in xdata_oracle.WRITTEN_DXF
    if kind[1] in TREE_KINDS:
        return in_tree
    if kind[1] in ("BLOCK_HEADER", "BLOCK_RECORD"):
        return not name.startswith("*MODEL_SPACE") and not name.startswith("*PAPER_SPACE")
    return kind[1] in KEPT_OBJECTS


def value_of(code, value, named):
    if code in REFERENCE_CODES:
        return named(value)
    if code in POINT_CODES:
        return xdata_oracle.rounded(tuple(float(v) for v in value))
    if code in BINARY_CODES:
        return value.hex().upper() if isinstance(value, (bytes, bytearray)) else str(value).upper()
    if isinstance(value, float):
        return xdata_oracle.rounded(value)
    if isinstance(value, str):
        # A character outside the code page of a file before 2007 is stored as \U+XXXX, which
        # CAD programs (and our reader) read as that character.
        return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), value)
    return value


def dwg_trees(data):
    """The trees of dwgread's JSON (parsed)."""
    objects = data["OBJECTS"]
    hv = xdata_oracle.handle_value
    by_handle = {hv(o.get("handle")): o for o in objects}
    s = summary()
    in_tree = set()

    def walk(h, depth=0):
        o = by_handle.get(h)
        if o is None or o.get("object") not in TREE_KINDS or depth > 16 or h in in_tree:
            return
        in_tree.add(h)
        for ref in (o.get("items") or {}).values():
            walk(hv(ref), depth + 1)

    roots = [o for o in objects if o.get("object") == "DICTIONARY" and not hv(o.get("ownerhandle"))]
    root = roots[0] if roots else None
    for o in objects:
        if hv(o.get("xdicobjhandle")):
            walk(hv(o.get("xdicobjhandle")))
    if root is not None:
        for key, ref in (root.get("items") or {}).items():
            if key not in SAVE_MAKES or key == "AcDbVariableDictionary":
                walk(hv(ref))

    def named(h):
        h = hv(h) if isinstance(h, list) else h
        o = by_handle.get(h)
        if not h or o is None:
            return None
        kind = ("entity", o["entity"]) if "entity" in o else ("object", o.get("object"))
        return same_names(kind) if kept_target(kind, str(o.get("name", "")).upper(), h in in_tree) else None

    def tree(h, owner, depth=0):
        o = by_handle.get(h)
        if o is None or o.get("object") not in TREE_KINDS or depth > 16:
            return None
        if hv(o.get("ownerhandle")) != owner:
            s["faults"].append(f"{o.get('object')} {h:X} is owned by {hv(o.get('ownerhandle')) or 0:X}, not by {owner:X}")
        if o["object"] == "XRECORD":
            return ("X", tuple((c, value_of(c, v, named)) for c, v in (o.get("xdata") or [])))
        if o["object"] == "DICTIONARYVAR":
            return ("V", value_of(1, o.get("strvalue", ""), named))
        entries = []
        for key, ref in (o.get("items") or {}).items():
            t = tree(hv(ref), h, depth + 1)
            if t is not None:
                entries.append((key, t))
        return ("D", bool(o.get("is_hardowner")), tuple(sorted(entries)))

    def paper(o):
        if o.get("entmode") == 1:
            return True
        owner = by_handle.get(hv(o.get("ownerhandle")))
        return owner is not None and str(owner.get("name", "")).upper().startswith("*PAPER_SPACE")

    if root is not None:
        rh = hv(root.get("handle"))
        named_entries(s, [(k, hv(r)) for k, r in (root.get("items") or {}).items()],
                      lambda h: (tree(h, rh), len((by_handle.get(h) or {}).get("items") or {})))
    layers = {hv(o.get("handle")): str(o.get("name", "")).upper() for o in objects if o.get("object") == "LAYER"}
    if root is not None and "ACAD_GROUP" in (root.get("items") or {}):
        groups = by_handle.get(hv(root["items"]["ACAD_GROUP"])) or {}
        for name, ref in (groups.get("items") or {}).items():
            g = by_handle.get(hv(ref))
            if g is None or g.get("object") != "GROUP":
                continue
            members = []
            for m in g.get("groups") or []:
                e = by_handle.get(hv(m))
                if e is not None and e.get("entity") in xdata_oracle.WRITTEN_DWG and not paper(e):
                    members.append((entity_kind(e["entity"]), layers.get(hv(e.get("layer")), "?")))
            s["groups"][name] = (value_of(1, g.get("name", ""), None), int(g.get("unnamed", 0)),
                                 int(g.get("selectable", 1)), tuple(sorted(members)))
    tables = {"LAYER": "LAYER", "LTYPE": "LTYPE", "BLOCK_HEADER": "BLOCK"}
    for o in objects:
        x = hv(o.get("xdicobjhandle"))
        if not x:
            continue
        t = tree(x, hv(o.get("handle")))
        if t is None:
            continue
        if "entity" in o:
            if o["entity"] in xdata_oracle.WRITTEN_DWG and not paper(o):
                s["entities"][(entity_kind(o["entity"]), t)] += 1
        elif o.get("object") in tables:
            name = str(o.get("name", "")).upper()
            if o["object"] == "BLOCK_HEADER" and name.startswith("*PAPER_SPACE"):
                # dwgread names every sheet's record *Paper_Space in some files: its BLOCK
                # holds the numbered name (*Paper_Space0 ...).
                block = by_handle.get(hv(o.get("block_entity")), {})
                name = str(block.get("name") or name).upper()
            if o["object"] == "BLOCK_HEADER" and name.startswith("*") and not name.startswith(("*MODEL_SPACE", "*PAPER_SPACE")):
                s["anonymous"][t] += 1
            else:
                # Of several records of one name (paper spaces), the first: the one a save writes.
                s["records"].setdefault((tables[o["object"]], name), t)
    return s


def entity_kind(dwg_name):
    """The DXF type of dwgread's entity names (POLYLINE_2D, DIMENSION_LINEAR, ...)."""
    for prefix in ("POLYLINE", "DIMENSION", "VERTEX"):
        if dwg_name.startswith(prefix):
            return prefix
    return "INSERT" if dwg_name == "MINSERT" else dwg_name


def uncaret(value):
    """A DXF text with its control characters as the file writes them (^J a line feed, "^ " a
    caret) as the text itself; ezdxf gives XRECORD texts as they stand in the file."""
    if not isinstance(value, str) or "^" not in value:
        return value
    return re.sub(r"\^(.)", lambda m: "^" if m.group(1) == " " else
                  chr(ord(m.group(1)) - 64) if "@" <= m.group(1) <= "_" else m.group(0), value)


def dxf_trees(doc):
    """The trees of a document ezdxf read."""
    db = doc.entitydb
    s = summary()

    from ezdxf.entities import DXFGraphic

    in_tree = set()

    def walk(e, depth=0):
        if e is None or e.dxftype() not in TREE_KINDS or depth > 16 or e.dxf.handle in in_tree:
            return
        in_tree.add(e.dxf.handle)
        if e.dxftype() not in ("XRECORD", "DICTIONARYVAR"):
            for _, child in e.items():
                walk(db.get(child) if isinstance(child, str) else child, depth + 1)

    for e in db.values():
        if getattr(e, "has_extension_dict", False) and e.has_extension_dict:
            walk(e.get_extension_dict().dictionary)
    root = doc.rootdict
    root_entries = [(k, db.get(v) if isinstance(v, str) else v) for k, v in root.items()]
    for key, child in root_entries:
        if key not in SAVE_MAKES or key == "AcDbVariableDictionary":
            walk(child)

    def named(h):
        e = db.get(str(h).upper()) if h else None
        if e is None:
            return None
        kind = ("entity", e.dxftype()) if isinstance(e, DXFGraphic) else ("object", e.dxftype())
        name = str(e.dxf.get("name", "")).upper() if e.dxf.is_supported("name") else ""
        return same_names(kind) if kept_target(kind, name, e.dxf.handle in in_tree) else None

    def tree(e, depth=0):
        if e is None or e.dxftype() not in TREE_KINDS or depth > 16:
            return None
        if e.dxftype() == "XRECORD":
            return ("X", tuple((t.code, value_of(t.code, uncaret(t.value), named)) for t in e.tags))
        if e.dxftype() == "DICTIONARYVAR":
            return ("V", value_of(1, uncaret(e.dxf.get("value", "")), named))
        entries = []
        for key, child in e.items():
            if isinstance(child, str):
                child = db.get(child)
            t = tree(child, depth + 1)
            if t is not None:
                entries.append((key, t))
        return ("D", bool(e.dxf.get("hard_owned", 0)), tuple(sorted(entries)))

    def of(e):
        if not e.has_extension_dict:
            return None
        return tree(e.get_extension_dict().dictionary)

    for name, g in doc.groups:
        members = [(e.dxftype(), e.dxf.layer.upper()) for e in g
                   if e.dxftype() in xdata_oracle.WRITTEN_DXF and not e.dxf.get("paperspace", 0)]
        s["groups"][name] = (value_of(1, uncaret(g.dxf.get("description", "")), None), int(g.dxf.get("unnamed", 0)),
                             int(g.dxf.get("selectable", 1)), tuple(sorted(members)))
    named_entries(s, root_entries, lambda e: (tree(e), len(e) if e is not None and e.dxftype() in
                                              ("DICTIONARY", "ACDBDICTIONARYWDFLT") else 0))
    spaces = [doc.modelspace()] + [b for b in doc.blocks if not b.name.upper().startswith("*PAPER_SPACE")
                                   and b.name.upper() != "*MODEL_SPACE"]
    for space in spaces:
        for e in space:
            kinds = [e] + (list(e.attribs) if e.dxftype() == "INSERT" else [])
            for k in kinds:
                t = of(k)
                if t is not None and k.dxftype() in xdata_oracle.WRITTEN_DXF:
                    s["entities"][(k.dxftype(), t)] += 1
    for table, records in (("LAYER", doc.layers), ("LTYPE", doc.linetypes)):
        for r in records:
            t = of(r)
            if t is not None:
                s["records"][(table, r.dxf.name.upper())] = t
    for b in doc.blocks:
        t = of(b.block_record)
        name = b.name.upper()
        if t is None:
            continue
        if name.startswith("*") and not name.startswith(("*MODEL_SPACE", "*PAPER_SPACE")):
            s["anonymous"][t] += 1
        else:
            s["records"][("BLOCK", name)] = t
    return s


def differences(source, saved, what):
    """Texts naming what `saved` lacks or holds beyond `source`."""
    out = []
    lost = source["entities"] - saved["entities"]
    extra = saved["entities"] - source["entities"]
    if lost:
        out.append(f"{what}: {sum(lost.values())} entities' extension dictionaries not found, e.g. {str(next(iter(lost)))[:400]}")
    if extra:
        out.append(f"{what}: {sum(extra.values())} entities' extension dictionaries not in the source, e.g. {str(next(iter(extra)))[:400]}")
    for key, t in source["records"].items():
        if key[0] == "BLOCK" and re.fullmatch(r"\*PAPER_SPACE\d+", key[1]):
            continue  # the paper spaces of further layouts: the paper space checks follow them
        got = saved["records"].get(key)
        if got != t:
            out.append(f"{what}: {key[0]} {key[1]}: {got!s:.300} instead of {t!s:.300}")
    lost = source["anonymous"] - saved["anonymous"]
    if lost:
        out.append(f"{what}: {sum(lost.values())} anonymous blocks' extension dictionaries not found, e.g. {str(next(iter(lost)))[:300]}")
    for key, t in source["named"].items():
        if saved["named"].get(key) != t:
            out.append(f"{what}: named object dictionary entry {key}: {saved['named'].get(key)!s:.300} instead of {t!s:.300}")
    for key, g in source["groups"].items():
        # (ezdxf drops a group left without entities when it reads a file.)
        if saved["groups"].get(key) != g and (g[3] or key in saved["groups"]):
            out.append(f"{what}: group {key}: {saved['groups'].get(key)!s:.300} instead of {g!s:.300}")
    for key, v in source["variables"].items():
        if saved["variables"].get(key) != v:
            out.append(f"{what}: variable {key}: {saved['variables'].get(key)!s} instead of {v!s}")
    out += [f"{what}: {f}" for f in saved["faults"][:5]]
    return out
