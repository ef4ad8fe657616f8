#!/usr/bin/env python3
"""Multileaders of corpus drawings written as DWG 2004-2018 by the command line, as LibreDWG's
`dwgread -O JSON` reads them: every leader (landing point, dog-leg, line vertices), the sizes of
the context and its text content equal to what our reader took from the source, value by value,
each naming the MLEADERSTYLE the file holds; a DWG 2000 file leaves them out and the save names
them.

usage: check_multileaders.py LIBREDWG_DIR VEXTRANE WORK FILE..."""
import json
import math
import os
import subprocess
import sys

YEARS = ("2004", "2010", "2013", "2018")


def close(a, b):
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))
    if isinstance(a, dict) and isinstance(b, dict):
        return set(a) == set(b) and all(close(a[k], b[k]) for k in a)
    # dwgread prints 15 significant digits.
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-9)
    return a == b


def theirs_of(o):
    """LibreDWG's multileader in the terms of our dump."""
    r = {"leaders": [{"landing_point": l.get("lastleaderlinepoint"), "dogleg_direction": l.get("dogleg_vector"),
                      "dogleg_length": l.get("dogleg_length"),
                      "lines": [line.get("points", []) for line in l.get("lines", [])]}
                     for l in o.get("ctx.leaders", [])],
         "scale": o.get("ctx.scale_factor"), "arrow_size": o.get("ctx.arrow_size"),
         "landing_gap": o.get("ctx.landing_gap")}
    if o.get("ctx.has_content_txt"):
        r.update(text=o.get("ctx.content.txt.default_text"), text_location=o.get("ctx.content.txt.location"),
                 text_height=o.get("ctx.text_height"))
    return r


def main():
    tools, vextrane, work = sys.argv[1:4]
    tools = os.environ.get("VEXTRANE_LIBREDWG_DIR", tools)
    dwgread = os.path.join(tools, "dwgread")
    if not os.access(dwgread, os.X_OK):
        print(f"LibreDWG's dwgread is not in {tools}: run tests/tools/libredwg/build.sh")
        return 1
    os.makedirs(work, exist_ok=True)
    faults, checked = [], 0
    for source in sys.argv[4:]:
        name = os.path.basename(source)
        doc = json.loads(subprocess.run([vextrane, "dump", "--json", source], capture_output=True, text=True,
                                        check=True).stdout)
        ours = [e for e in doc["entities"] if e.get("type") == "MULTILEADER"]
        if not ours:
            faults.append(f"{name}: our reader finds no multileader")
            continue
        stem = os.path.splitext(name)[0]
        p = subprocess.run([vextrane, "convert", source, os.path.join(work, stem + ".2000.dwg")],
                           capture_output=True, text=True)
        if p.returncode != 0 or f"MULTILEADER {len(ours)}" not in p.stderr:
            faults.append(f"{name} 2000: the save does not name the multileaders it left out ({p.stderr.strip()[-200:]})")
        for year in YEARS:
            out = os.path.join(work, f"{stem}.{year}.dwg")
            p = subprocess.run([vextrane, "convert", source, out, "--dwg-version", year], capture_output=True, text=True)
            if p.returncode != 0 or "MULTILEADER" in p.stderr:
                faults.append(f"{name} {year}: {p.stderr.strip()[-300:]}")
                continue
            out_json = out + ".json"
            subprocess.run([dwgread, "-O", "JSON", "-o", out_json, out], capture_output=True, timeout=300)
            try:
                with open(out_json, encoding="utf-8", errors="replace") as f:
                    data = json.load(f)
            except (OSError, ValueError) as e:
                faults.append(f"{name} {year}: dwgread -O JSON: {e}")
                continue
            objects = data.get("OBJECTS", [])
            styles = {tuple(o["handle"])[-1] for o in objects if o.get("object") == "MLEADERSTYLE"}
            theirs = [o for o in objects if o.get("entity") == "MULTILEADER"]
            if len(theirs) != len(ours):
                faults.append(f"{name} {year}: LibreDWG reads {len(theirs)} multileaders, we wrote {len(ours)}")
                continue
            for i, (a, o) in enumerate(zip(ours, theirs)):
                b = theirs_of(o)
                for field, value in b.items():
                    if field in a and not close(a[field], value):
                        faults.append(f"{name} {year} #{i} {field}: ours {a[field]}, LibreDWG {value}")
                style = o.get("mleaderstyle", [0, 0, 0, 0])[-1]
                if style not in styles:
                    faults.append(f"{name} {year} #{i}: its style {style:X} is no MLEADERSTYLE of the file")
                checked += 1
    for f in faults[:40]:
        print("FAULT", f)
    print(f"{checked} multileaders read back by LibreDWG, {len(faults)} faults")
    return 1 if faults or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
