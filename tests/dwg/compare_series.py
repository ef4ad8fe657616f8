#!/usr/bin/env python3
"""Compares the documents our DWG reader takes from one drawing saved in several versions.

Usage: compare_series.py DWG_ENTITIES VEXTRANE REFERENCE.dwg LATER.dwg...

The reference is the drawing's 2000 save; each later save (2004, 2007, 2010, 2013, 2018) must give
the same entities: matched by handle (entities of anonymous blocks, which a save may number
anew, by their order in the block), the same kind, layer, colour and geometry (within 1e-9,
relative to the size of the values), and `vextrane import` must hand the loader the same calls.
The differences that are in the files themselves (the saves of a CAD program do not hold the
same data; the DXF twins of the corpus show the same) are listed below with their reason,
counted and printed; any other difference fails.
"""
import json
import os
import subprocess
import sys
from collections import Counter

TOL = 1e-9

# Differences between the saves themselves: (file name prefix, handle, field) -> why.
FILE_DIFFERENCES = {
    ("acadsharp__sample_", "3EC", "text"): "the 2000 save writes a paragraph code (\\P) where later saves hold a line break",
    ("acadsharp__sample_", "3F5", "text"): "the 2000 save writes a paragraph code (\\P) where later saves hold a line break",
    ("acadsharp__sample_", "3F6", "text"): "the 2000 save writes a paragraph code (\\P) where later saves hold a line break",
    ("acadsharp__sample_", "779", "text"): "the 2000 save writes a paragraph code (\\P) where later saves hold a line break",
    ("acadsharp__sample_", "662", "text"): "the 2000 save writes a stacked fraction with other MTEXT codes",
    ("acadsharp__sample_", "371", "color"): "a gradient hatch: the 2000 save gives it a colour, later saves none (by layer)",
    ("acadsharp__sample_", "376", "color"): "a gradient hatch: the 2000 save gives it a colour, later saves none (by layer)",
    ("acadsharp__sample_", "3BA", "layer"): "the saves since 2010 merge the layer \"0 @ 1\" into \"0\"",
    ("acadsharp__sample_", "757", "layer"): "the saves since 2010 merge the layer \"Layer_color_80 @ 1\" into \"Layer_color_80\"",
    ("acadsharp__sample_", "A8F", "space"): "the saves since 2010 keep the dynamic block as \"my-dynamic-block\", the 2000 save as an anonymous block",
    **{("acadsharp__sample_", "434", field): "the saves since 2013 keep this spline by its fit points only "
       "(the knot spacing is not custom), the 2000 save by its knots and control points; LibreDWG reads both alike"
       for field in ("knots", "control_points", "fit_points", "weights")},
    ("libredwg__example_", "75E", "layer"): "the saves since 2010 name the lights' layer \"*ADSK_SYSTEM_LIGHTS\"",
}

# Entities only a later save holds: file -> (count, why).
ADDED = {
    "acadsharp__sample_2018.dwg": (14, "the 2018 save of this drawing adds texts, an MTEXT, two inserts (one with two "
                                       "attributes) and the block my_block_v2"),
}

# Entities of a later save that our reader takes in otherwise, by what it does not read:
# (file name prefix, handle) -> why.
NOT_READ = {
    (prefix, handle): "ours: a multi-line attribute of a 2018 save (with an embedded MTEXT) is not read: its "
                      "definition is kept as an entity of the other kind, its value left out"
    for prefix in ("acadsharp__sample_AC1032", "acadsharp__sample_2018") for handle in ("796", "79D")
}


def run(cmd):
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
    if p.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)}: exit {p.returncode}: {p.stderr.strip()[-300:]}")
    return p.stdout, p.stderr


def records(tool, path):
    out, err = run([tool, path])
    if "warning:" in err:
        raise RuntimeError(f"{path}: read with warnings: {err.strip()[:300]}")
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def close(a, b):
    if isinstance(a, bool) or isinstance(b, bool):
        return a == b
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return abs(a - b) <= TOL * max(1.0, abs(a), abs(b))
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(close(x, y) for x, y in zip(a, b))
    return a == b


def anonymous(space):
    return space.startswith("block:*")


def pair(reference, later):
    """Pairs the records of two saves: by handle, then the rest of each anonymous block in order."""
    by_handle = {r["handle"]: r for r in later}
    pairs, left_ref, used = [], [], set()
    for r in reference:
        o = by_handle.get(r["handle"])
        if o is not None:
            pairs.append((r, o))
            used.add(r["handle"])
        else:
            left_ref.append(r)
    left_later = [o for o in later if o["handle"] not in used]
    unmatched_ref = []
    for r in left_ref:
        match = next((o for o in left_later if anonymous(r["space"]) and anonymous(o["space"])
                      and o["type"] == r["type"]), None)
        if match is None:
            unmatched_ref.append(r)
        else:
            left_later.remove(match)
            pairs.append((r, match))
    return pairs, unmatched_ref, left_later


def main():
    tool, vextrane, reference = sys.argv[1:4]
    ref_records = records(tool, reference)
    ref_calls, _ = run([vextrane, "import", reference])
    faults, known = [], Counter()
    for later in sys.argv[4:]:
        name = os.path.basename(later)
        pairs, missing, extra = pair(ref_records, records(tool, later))
        for r, o in pairs:
            for field in sorted(set(r) | set(o)):
                if field == "handle":
                    continue
                a, b = r.get(field), o.get(field)
                if field == "space" and anonymous(a or "") and anonymous(b or ""):
                    continue  # anonymous blocks may be numbered anew
                if field in ("name", "block") and str(a).startswith("*") and str(b).startswith("*"):
                    continue
                if field == "true_color" and a is None:
                    known["the 2000 save holds no true colours (those of later saves are compared with the oracles)"] += 1
                    continue
                if close(a, b):
                    continue
                why = next((w for (prefix, h, f), w in FILE_DIFFERENCES.items()
                            if name.startswith(prefix) and h == r["handle"] and f == field), None)
                why = why or next((w for (prefix, h), w in NOT_READ.items()
                                   if name.startswith(prefix) and h == r["handle"]), None)
                if why:
                    known[why] += 1
                else:
                    faults.append(f"{name} {r['handle']} {r['type']} {field}: {str(a)[:80]} against {str(b)[:80]}")
        for r in missing:
            why = next((w for (prefix, h), w in NOT_READ.items() if name.startswith(prefix) and h == r["handle"]), None)
            if why:
                known[why] += 1
            else:
                faults.append(f"{name}: the {r['type']} {r['handle']} in {r['space']} is missing")
        added_count, added_why = ADDED.get(name, (0, ""))
        if len(extra) == added_count and added_count:
            known[added_why] += 1
        elif extra:
            faults.append(f"{name}: {len(extra)} entities more than the 2000 save: {[o['handle'] for o in extra[:10]]}")
        calls, _ = run([vextrane, "import", later])
        if calls != ref_calls:
            # A save that adds entities hands over more calls: those of the 2000 save among them.
            more = Counter(calls.splitlines()) - Counter(ref_calls.splitlines())
            fewer = Counter(ref_calls.splitlines()) - Counter(calls.splitlines())
            if added_count and not fewer:
                known[f"{added_why}; the import hands over their {sum(more.values())} calls too"] += 1
            else:
                faults.append(f"{name}: import differs ({sum(fewer.values())} calls fewer, {sum(more.values())} more)")
        print(f"{name}: {len(pairs)} entities compared with {os.path.basename(reference)}")
    for why, n in sorted(known.items()):
        print(f"  difference of the files ({n}x): {why}")
    if faults:
        print(f"FAIL: {len(faults)} differences")
        for f in faults[:40]:
            print("  " + f)
        return 1
    print("  agree")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except RuntimeError as e:
        print(f"FAIL: {e}")
        sys.exit(1)
