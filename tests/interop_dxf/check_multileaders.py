#!/usr/bin/env python3
"""Multileaders of corpus drawings saved as DXF of every version by the command line: ezdxf
reads from each 2007-2018 file the leaders (landing points, dog-legs, line vertices), sizes
and text content the source drawing holds, value by value; a 2000 or 2004 file leaves them
out and the save names them.

usage: check_multileaders.py VEXTRANE DUMP_EZDXF WORK FILE..."""
import json
import math
import os
import subprocess
import sys

HOLDING = ("2007", "2010", "2013", "2018")
LACKING = ("2000", "2004")
FIELDS = ("leaders", "scale", "arrow_size", "landing_gap", "text", "text_location", "text_height")


def close(a, b):
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))
    if isinstance(a, dict) and isinstance(b, dict):
        return set(a) == set(b) and all(close(a[k], b[k]) for k in a)
    if isinstance(a, (int, float)) and isinstance(b, (int, float)) and not isinstance(a, bool):
        return math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-9)
    return a == b


def main():
    vextrane, dump_ezdxf, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    faults = []
    checked = 0
    for source in sys.argv[4:]:
        name = os.path.basename(source)
        doc = json.loads(subprocess.run([vextrane, "dump", "--json", source], capture_output=True, text=True,
                                        check=True).stdout)
        ours = [e for e in doc["entities"] if e.get("type") == "MULTILEADER"]
        if not ours:
            faults.append(f"{name}: our reader finds no multileader")
            continue
        for version in HOLDING + LACKING:
            out = os.path.join(work, f"{os.path.splitext(name)[0]}.{version}.dxf")
            p = subprocess.run([vextrane, "convert", source, out, "--dxf-version", version], capture_output=True,
                               text=True)
            if p.returncode != 0:
                faults.append(f"{name} {version}: not written: {p.stderr.strip()[-300:]}")
                continue
            named = f"MULTILEADER {len(ours)} (DXF before 2007 has none)" in p.stderr
            if version in LACKING:
                if not named:
                    faults.append(f"{name} {version}: the save does not name the multileaders it left out")
                continue
            if named:
                faults.append(f"{name} {version}: multileaders named as left out")
            q = subprocess.run(["/usr/bin/python3", dump_ezdxf, out, "--model"], capture_output=True, text=True)
            if q.returncode != 0:
                faults.append(f"{name} {version}: ezdxf fails: {q.stderr.strip()[-300:]}")
                continue
            theirs = [r for r in map(json.loads, q.stdout.splitlines()) if r.get("type") == "MULTILEADER"]
            if len(theirs) != len(ours):
                faults.append(f"{name} {version}: ezdxf reads {len(theirs)} multileaders, we wrote {len(ours)}")
                continue
            for i, (a, b) in enumerate(zip(ours, theirs)):
                for field in FIELDS:
                    if field in a and not close(a[field], b.get(field)):
                        faults.append(f"{name} {version} #{i} {field}: ours {a[field]}, ezdxf {b.get(field)}")
                checked += 1
    for f in faults[:40]:
        print("FAULT", f)
    print(f"{checked} multileaders read back by ezdxf, {len(faults)} faults")
    return 1 if faults or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
