#!/usr/bin/python3
"""`vextrane info --json` against readers nobody here wrote. DWG files of every version: every
layer's name, colour (a true colour by its RGB), linetype, on and frozen as LibreDWG
(libredwg-web, tests/interop/dwg_tables.mjs) reads them (R13 and R14 files keep "off" as the sign of the layer's colour, which libredwg-web
hands over without its sign: "on" is compared for R2000 files only). DXF files, against ezdxf:
the version, code page and units of the header, every layer with its colour, true colour,
linetype and states, and the names of the blocks, value by value. ezdxf adds the layer DEFPOINTS and the
dimension arrow blocks (_ARCHTICK ...) to a document it loads when the file has none, and
upgrades R12 to R2000 files it reads: those additions are left out of the comparison, and the
version is the one ezdxf loaded. An anonymous block the file names with its bare prefix ("*U")
is numbered by our reader as CAD programs number it (the lowest number its prefix leaves free:
"*U1"); ezdxf's names are numbered so before they are compared. A file ezdxf cannot read is
reported and skipped.

Usage: check_info.py VEXTRANE ORACLES_DIR FILE...   (.dwg and .dxf files)
"""
import json
import os
import re
import subprocess
import sys

import ezdxf

# node without background tasks: an exit while a background compilation waits for a garbage
# collection deadlocks node 20 (seen now and then under load: the dump done, the process stuck).
NODE = ["node", "--single-threaded"]



EZDXF_ADDS_LAYERS = {"DEFPOINTS"}


def ezdxf_adds_block(name):
    return name.startswith("_")


def ezdxf_view(path):
    doc = ezdxf.readfile(path)
    layers = {}
    for layer in doc.layers:
        d = layer.dxf
        layers[d.name.upper()] = {
            "color": abs(d.color) if d.color != 0 else 7,
            "rgb": list(layer.rgb) if d.hasattr("true_color") else None,
            "linetype": d.get("linetype", "Continuous").upper(),
            "on": layer.is_on(),
            "frozen": layer.is_frozen(),
            "locked": layer.is_locked(),
        }
    blocks = sorted(n.upper() for n in numbered_anonymous(
        [b.name for b in doc.blocks
         if not b.name.upper().startswith(("*MODEL_SPACE", "*PAPER_SPACE", "$MODEL_SPACE", "$PAPER_SPACE"))]))
    return {
        "version": doc.loaded_dxfversion,
        "code_page": doc.header.get("$DWGCODEPAGE", "").upper() if doc.loaded_dxfversion < "AC1021" else None,
        "insunits": doc.header.get("$INSUNITS", 0),
        "layers": layers,
        "blocks": blocks,
    }


def numbered_anonymous(names):
    """The names with every bare anonymous prefix ("*U": no digits at its end) numbered: the
    lowest number no name of that prefix uses, compared without case."""
    taken = {n.upper() for n in names}
    out = []
    for name in names:
        if re.fullmatch(r"\*(.*\D)?", name) and name.upper() not in ("*MODEL_SPACE",) and \
                not name.upper().startswith("*PAPER_SPACE"):
            n = 1
            while (name + str(n)).upper() in taken:
                n += 1
            name = name + str(n)
            taken.add(name.upper())
        out.append(name)
    return out


def our_view(vextrane, path):
    r = subprocess.run([vextrane, "info", path, "--json"], capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        raise RuntimeError(f"exit {r.returncode}: {r.stderr}")
    info = json.loads(r.stdout)
    layers = {l["name"].upper(): {"color": l["color"], "rgb": l.get("rgb"), "linetype": l["linetype"].upper(),
                                  "on": l["on"], "frozen": l["frozen"], "locked": l["locked"]} for l in info["layers"]}
    return info, {
        "version": info["version"],
        "code_page": info["code_page"].upper() if info["version"] < "AC1021" else None,
        "insunits": info["units"]["insunits"],
        "layers": layers,
        "blocks": sorted(b["name"].upper() for b in info["blocks"]),
    }


def libredwg_layers(oracles, path):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "interop", "dwg_tables.mjs")
    r = subprocess.run(NODE + [script, oracles, path], capture_output=True, text=True, timeout=300)
    if r.returncode == 3:
        raise SystemExit(f"FAIL: libredwg-web is missing (scripts/install-deps.sh; ORACLES_NODE_DIR): {r.stderr}")
    if r.returncode != 0:
        raise RuntimeError(r.stderr.strip())
    return {l["name"].upper(): libredwg_layer(l) for l in json.loads(r.stdout)["layers"]}


def libredwg_layer(l):
    # A layer of a true colour is compared by its RGB: LibreDWG gives no index beside it.
    colour = {"rgb": l["rgb"]} if "rgb" in l else {"color": abs(l["color"])}
    return {**colour, "linetype": l["linetype"].upper(), "on": not l["off"], "frozen": l["frozen"]}


def check_dwg(vextrane, oracles, path, faults):
    try:
        theirs = libredwg_layers(oracles, path)
    except RuntimeError as e:
        print(f"skipped {path}: libredwg-web cannot read it ({e})")
        return 0
    info, ours = our_view(vextrane, path)
    if info["format"] != "DWG" or info["version"] != os.path.basename(os.path.dirname(path)):
        faults.append(f"{path}: {info['format']} {info['version']}")
    if info["version"] in ("AC1012", "AC1014"):
        for layer in theirs.values():
            layer.pop("on")
    for name, layer in theirs.items():
        mine = ours["layers"].get(name)
        mine = {k: mine.get(k) for k in layer} if mine else None
        if mine != layer:
            faults.append(f"{path}: layer {name}: ours {mine}, libredwg {layer}")
    if set(ours["layers"]) != set(theirs):
        faults.append(f"{path}: layer names: ours {sorted(ours['layers'])}, libredwg {sorted(theirs)}")
    return len(theirs)


def main():
    vextrane, oracles, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    faults, layers_compared = [], 0
    for path in files:
        if path.lower().endswith(".dwg"):
            try:
                layers_compared += check_dwg(vextrane, oracles, path, faults)
            except RuntimeError as e:
                faults.append(f"{path}: {e}")
            continue
        try:
            theirs = ezdxf_view(path)
        except Exception as e:
            print(f"skipped {path}: ezdxf cannot read it ({e})")
            continue
        try:
            info, ours = our_view(vextrane, path)
        except Exception as e:
            faults.append(f"{path}: {e}")
            continue
        for name in EZDXF_ADDS_LAYERS - set(ours["layers"]):
            theirs["layers"].pop(name, None)
        theirs["blocks"] = [b for b in theirs["blocks"] if b in ours["blocks"] or not ezdxf_adds_block(b)]
        for key in ("version", "code_page", "insunits", "blocks"):
            if ours[key] != theirs[key]:
                faults.append(f"{path}: {key}: ours {ours[key]!r}, ezdxf {theirs[key]!r}")
        for name, layer in theirs["layers"].items():
            if ours["layers"].get(name) != layer:
                faults.append(f"{path}: layer {name}: ours {ours['layers'].get(name)}, ezdxf {layer}")
            layers_compared += 1
        if set(ours["layers"]) != set(theirs["layers"]):
            faults.append(f"{path}: layer names: ours {sorted(ours['layers'])}, ezdxf {sorted(theirs['layers'])}")
        if info["format"] not in ("DXF", "binary DXF"):
            faults.append(f"{path}: format {info['format']}")
    for f in faults:
        print("FAIL:", f)
    print(f"{len(files)} files, {layers_compared} layers compared, {len(faults)} differences")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
