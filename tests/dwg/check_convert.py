#!/usr/bin/env python3
"""A corpus DWG through the command line: dump, import, render and convert to DWG 2000 and
DXF, then the converted files read by independent readers.

Usage: check_convert.py VEXTRANE DWG_ENTITIES DXF_TOOL ORACLES_DIR WORK_DIR FILE.dwg
       check_convert.py --xdata LIBREDWG_TOOLS_DIR VEXTRANE WORK_DIR FILE

- `vextrane dump`, `import` and `render` (SVG) succeed without warnings;
- `vextrane convert` writes a DWG 2000 and a DXF file whose documents hold the entities of the
  source that the files can carry (all but the "other" kinds), with their kinds and layers;
- the DWG is compared with LibreDWG and libdxfrw (compare_oracle.py: our reader against theirs,
  entity by entity) and the DXF with ezdxf (tests/interop_dxf/interop_dxf.py corpus).

With --xdata (any corpus file, DWG R13 to 2018 or DXF): the file is converted to DWG 2000, 2004, 2010,
2013 and 2018 and to DXF (R2000 and 2018), and each converted file is converted again in its own format; in
every one of them LibreDWG's dwgread (DWG) or ezdxf (DXF) finds the extended data the source
holds as dwgread (ezdxf for a DXF source) finds them there (xdata_oracle.py): of every entity a save carries (compared
as a multiset), of every layer, linetype and block record by name (a layer's with its plot
flag), and every registered application; and the extension dictionaries with their dictionaries
and XRECORDs (xrecord_oracle.py: kinds, keys, hard owner flags, values, references by what they
name, every object owned by what holds it) of every entity a save carries, every layer,
linetype and block record; the named object dictionary's entries (but those a save makes), the
variables and the groups (by name, with their flags and entities). The second save holds the
extended data and the extension dictionaries of the first. Handles: every entity the save
writes and every layer, linetype, block record and APPID of the source has the handle it had in
the source, in every saved file and again in the file saved twice; no handle is given twice and
HANDSEED is above every handle.
"""
import json
import os
import subprocess
import sys
from collections import Counter

HERE = os.path.dirname(os.path.abspath(__file__))


def run(cmd, timeout=300):
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout)
    return p.returncode, p.stdout, p.stderr


def document(vextrane, path):
    rc, out, err = run([vextrane, "dump", path])
    if rc != 0 or err.strip():
        raise RuntimeError(f"dump {path}: exit {rc}: {err.strip()[-300:]}")
    return json.loads(out)


# Kinds of "other" entities the writers carry, by DXF name.
WRITTEN_OTHER_TYPES = {"SPLINE", "3DFACE", "XLINE", "RAY", "TOLERANCE", "MLINE", "WIPEOUT", "MESH",
                       "POLYLINE"}  # a polygon mesh


def kept(doc):
    """The entities a DWG 2000 or DXF file carries, as (kind, DXF name, layer) counts."""
    return Counter((e["kind"], e["type"], e["layer"]) for e in doc["entities"]
                   if e["kind"] != "VDOTHER" or e["type"] in WRITTEN_OTHER_TYPES)


# DWG versions, DXF as a save writes it by default (R2000) and DXF 2018 (which holds the
# block records' units and flags).
XDATA_VERSIONS = ("2000", "2004", "2010", "2013", "2018", "dxf", "dxf2018")


def check_xdata(tools, vextrane, work, dwg):
    """LibreDWG's programs are taken from $VEXTRANE_LIBREDWG_DIR when it is set, else from
    `tools`."""
    sys.path.insert(0, HERE)
    import xdata_oracle
    import xrecord_oracle

    dwgread = os.path.join(os.environ.get("VEXTRANE_LIBREDWG_DIR") or tools, "dwgread")
    if not os.access(dwgread, os.X_OK):
        print(f"FAIL: LibreDWG's dwgread is not in {os.path.dirname(dwgread)}: run tests/tools/libredwg/build.sh")
        return 1

    def read(path):
        return xdata_oracle.dxf_xdata(path) if path.endswith(".dxf") else xdata_oracle.dwg_xdata(dwgread, path)

    os.makedirs(work, exist_ok=True)
    stem = "xdata_" + os.path.basename(dwg).replace(".", "_")
    source = read(dwg)
    faults = []
    lost_by_version = {}
    for version in XDATA_VERSIONS:
        ext = "dxf" if version.startswith("dxf") else "dwg"
        options = (["--dwg-version", version] if ext == "dwg"
                   else ["--dxf-version", version[3:]] if version != "dxf" else [])
        once, twice = (os.path.join(work, f"{stem}_{version}_{n}.{ext}") for n in (1, 2))
        for src, out in ((dwg, once), (once, twice)):
            rc, _, err = run([vextrane, "convert", src, out] + options)
            if rc != 0:
                faults.append(f"convert to {version}: exit {rc}: {err.strip()[-300:]}")
                break
        else:
            first, second = read(once), read(twice)
            faults += xdata_oracle.differences(source, first, version)
            faults += xdata_oracle.differences(first, second, version + " saved again")
            faults += xrecord_oracle.differences(source["trees"], first["trees"], version)
            faults += xrecord_oracle.differences(first["trees"], second["trees"], version + " saved again")
            found, lost = xdata_oracle.handle_differences(source, first, version)
            faults += found
            lost_by_version[version] = lost
            found, lost = xdata_oracle.handle_differences(first, second, version + " saved again")
            faults += found
            if lost:
                faults.append(f"{version} saved again: {lost} entities of the first save lost their handles")
    records = xdata_oracle.records_with_data(source)
    print(f"{os.path.basename(dwg)}: extended data of {sum(source['entities'].values())} entities, "
          f"{records} records, {len(source['applications'])} applications; extension dictionaries of "
          f"{sum(source['trees']['entities'].values())} entities and {len(source['trees']['records'])} records, "
          f"{len(source['trees']['named'])} entries of the named object dictionary, {len(source['trees']['variables'])} variables, "
          f"{len(source['trees']['groups'])} groups")
    kept = sum(1 for t, _ in source["handles"].values() if t == "ENTITY")
    print(f"  handles of {kept} entities and {len(source['records'])} records followed; entities not written "
          f"(their handles unused): " + ", ".join(f"{v} {n}" for v, n in lost_by_version.items()))
    for f in faults:
        print("FAIL: " + f)
    if not faults:
        print("  agree in " + ", ".join(XDATA_VERSIONS))
    return 1 if faults else 0


def main():
    if sys.argv[1] == "--xdata":
        return check_xdata(*sys.argv[2:6])
    vextrane, entities_tool, dxf_tool, oracles, work, dwg = sys.argv[1:7]
    os.makedirs(work, exist_ok=True)
    # Named apart from the corpus's own DXF files, whose known differences are another matter.
    stem = "converted_" + os.path.splitext(os.path.basename(dwg))[0]
    faults = []
    source = document(vextrane, dwg)
    rc, out, err = run([vextrane, "import", dwg])
    if rc != 0 or err.strip() or not out.startswith("Clear"):
        faults.append(f"import: exit {rc}: {err.strip()[-300:]}")
    svg = os.path.join(work, stem + ".svg")
    rc, _, err = run([vextrane, "render", dwg, "-o", svg])
    if rc != 0 or not os.path.exists(svg) or os.path.getsize(svg) == 0:
        faults.append(f"render: exit {rc}: {err.strip()[-300:]}")
    for ext in ("dwg", "dxf"):
        converted = os.path.join(work, f"{stem}.{ext}")
        rc, _, err = run([vextrane, "convert", dwg, converted])
        if rc != 0:
            faults.append(f"convert to {ext}: exit {rc}: {err.strip()[-300:]}")
            continue
        if kept(document(vextrane, converted)) != kept(source):
            faults.append(f"the {ext} file does not hold the entities of the source (kinds, layers)")
    converted_dwg, converted_dxf = (os.path.join(work, f"{stem}.{ext}") for ext in ("dwg", "dxf"))
    for oracle in ("libredwg_web", "libdxfrw_web"):
        rc, out, _ = run([sys.executable, os.path.join(HERE, "compare_oracle.py"), entities_tool,
                          os.path.join(oracles, f"dump_{oracle}.mjs"), converted_dwg])
        print(out.rstrip())
        if rc != 0:
            faults.append(f"the converted DWG against {oracle}")
    rc, out, err = run(["/usr/bin/python3", os.path.join(HERE, "..", "interop_dxf", "interop_dxf.py"), "corpus",
                        converted_dxf, "--tool", dxf_tool, "--oracles", oracles])
    print(out.rstrip())
    if rc != 0:
        faults.append(f"the converted DXF against ezdxf: {err.strip()[-300:]}")
    print(f"{os.path.basename(dwg)}: {sum(kept(source).values())} entities converted")
    if faults:
        for f in faults:
            print("FAIL: " + f)
        return 1
    print("  agree")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except RuntimeError as e:
        print(f"FAIL: {e}")
        sys.exit(1)
