#!/usr/bin/python3
"""`vextrane info --json` against ezdxf, a reader nobody here wrote, on the corpus's DXF files:
the version, code page and units of the header, every layer with its colour, linetype and
states, and the names of the blocks, value by value. ezdxf adds the layer DEFPOINTS and the
dimension arrow blocks (_ARCHTICK ...) to a document it loads when the file has none, and
upgrades R12 to R2000 files it reads: those additions are left out of the comparison, and the
version is the one ezdxf loaded. A file ezdxf cannot read is reported and skipped.

Usage: check_info.py VEXTRANE DXF...
"""
import json
import subprocess
import sys

import ezdxf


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
            "linetype": d.get("linetype", "Continuous").upper(),
            "on": layer.is_on(),
            "frozen": layer.is_frozen(),
            "locked": layer.is_locked(),
        }
    blocks = sorted(b.name.upper() for b in doc.blocks
                    if not b.name.upper().startswith(("*MODEL_SPACE", "*PAPER_SPACE", "$MODEL_SPACE", "$PAPER_SPACE")))
    return {
        "version": doc.loaded_dxfversion,
        "code_page": doc.header.get("$DWGCODEPAGE", "").upper() if doc.loaded_dxfversion < "AC1021" else None,
        "insunits": doc.header.get("$INSUNITS", 0),
        "layers": layers,
        "blocks": blocks,
    }


def our_view(vextrane, path):
    r = subprocess.run([vextrane, "info", path, "--json"], capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        raise RuntimeError(f"exit {r.returncode}: {r.stderr}")
    info = json.loads(r.stdout)
    layers = {l["name"].upper(): {"color": l["color"], "linetype": l["linetype"].upper(), "on": l["on"],
                                  "frozen": l["frozen"], "locked": l["locked"]} for l in info["layers"]}
    return info, {
        "version": info["version"],
        "code_page": info["code_page"].upper() if info["version"] < "AC1021" else None,
        "insunits": info["units"]["insunits"],
        "layers": layers,
        "blocks": sorted(b["name"].upper() for b in info["blocks"]),
    }


def main():
    vextrane, files = sys.argv[1], sys.argv[2:]
    faults, layers_compared = [], 0
    for path in files:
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
