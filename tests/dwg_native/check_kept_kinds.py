#!/usr/bin/python3
"""A drawing of kinds that independent readers list in few corpus files, saved by us in every
DWG and DXF version and read back by ezdxf: each entity of those kinds comes back with the values
ezdxf reads from the source.

usage: check_kept_kinds.py TOOLS_DIR VEXTRANE WORK_DIR SOURCE.dxf

Each DWG version we write (2000 to 2018) goes through LibreDWG's dwg2dxf (from
$VEXTRANE_LIBREDWG_DIR when it is set, else TOOLS_DIR) before ezdxf reads it; each DXF version
(R12 to 2018) is read as we wrote it. The kinds are those of KINDS, compared as
tests/oracles/dump_ezdxf.py gives them (handles aside; numbers within 1e-9), in the order of the
model space. What a version cannot hold (R12 has no MESH) must be left out and named by the save.
Exit 0 when every save holds them, 1 when one does not, 2 on bad usage.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "oracles"))
import dump_ezdxf  # noqa: E402

TOL = 1e-9
# The kinds compared: a subdivision MESH, and a POLYLINE that is a polygon mesh.
KINDS = {"MESH", "POLYLINE"}
DWG_YEARS = ("2000", "2004", "2010", "2013", "2018")
DXF_VERSIONS = ("R12", "2000", "2004", "2007", "2010", "2013", "2018")
# Kinds a DXF version has no entity for: version -> kinds (left out and named by the save).
NOT_IN = {"R12": {"MESH"}}
# Fields that are not the entity's own: handles, and the colour LibreDWG's DXF gives by layer.
SKIPPED = {"handle"}


def records(path):
    import ezdxf
    doc = ezdxf.readfile(path)
    out = []
    for e in doc.modelspace():
        if e.dxftype() in KINDS:
            r = dump_ezdxf.record(e, "model")
            if r["type"] == "POLYLINE" and r.get("subtype") != "mesh":
                continue
            out.append({k: v for k, v in r.items() if k not in SKIPPED})
    return out


def same(a, b):
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, (list, tuple)) and isinstance(b, (list, tuple)):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return abs(a - b) <= TOL * max(1.0, abs(a), abs(b))
    return a == b


def compare(what, want, got, faults):
    if len(want) != len(got):
        faults.append(f"{what}: {len(got)} entities of {sorted(KINDS)} against {len(want)} in the source")
        return
    for i, (w, g) in enumerate(zip(want, got)):
        for key in w:
            if not same(w[key], g.get(key)):
                faults.append(f"{what}: {w['type']} {i}: {key} {g.get(key)} against {w[key]}")


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    tools = os.environ.get("VEXTRANE_LIBREDWG_DIR") or argv[1]
    vextrane, work, source = argv[2], argv[3], argv[4]
    dwg2dxf = os.path.join(tools, "dwg2dxf")
    if not os.access(dwg2dxf, os.X_OK):
        print(f"FAIL: LibreDWG's dwg2dxf is not in {tools}: run tests/tools/libredwg/build.sh")
        return 1
    os.makedirs(work, exist_ok=True)
    want = records(source)
    if not want:
        print(f"FAIL: {source} holds none of {sorted(KINDS)}")
        return 1
    stem = os.path.splitext(os.path.basename(source))[0]
    faults = []
    saves = [("dwg", y) for y in DWG_YEARS] + [("dxf", v) for v in DXF_VERSIONS]
    for ext, version in saves:
        out = os.path.join(work, f"{stem}_{version}.{ext}")
        option = "--dwg-version" if ext == "dwg" else "--dxf-version"
        p = subprocess.run([vextrane, "convert", source, out, option, version], capture_output=True, text=True)
        if p.returncode != 0:
            faults.append(f"{ext} {version}: vextrane convert failed: {p.stderr.strip()}")
            continue
        left_out = NOT_IN.get(version, set()) if ext == "dxf" else set()
        for kind in left_out:
            if kind not in p.stderr:
                faults.append(f"{ext} {version}: the save does not name the {kind} entities it leaves out")
        read = out
        if ext == "dwg":
            read = out + ".dxf"
            subprocess.run([dwg2dxf, "-y", "-o", read, out], capture_output=True, text=True)
            if not os.path.exists(read):
                faults.append(f"dwg {version}: dwg2dxf wrote nothing")
                continue
        try:
            got = records(read)
        except Exception as e:  # any ezdxf failure means the file was refused
            faults.append(f"{ext} {version}: ezdxf refuses it: {type(e).__name__}: {e}")
            continue
        compare(f"{ext} {version}", [w for w in want if w["type"] not in left_out], got, faults)
    for f in faults:
        print("FAIL:", f)
    print(f"{source}: {len(want)} entities through {len(saves)} saves: {'OK' if not faults else 'FAILED'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
