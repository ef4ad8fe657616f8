#!/usr/bin/env python3
"""The command line's import and dump: exact loader calls for a small real file, the JSON form
with values that read back to the same 32-bit floats, the 2007 save of a drawing imported and
rendered as its 2000 save, and the failures (exit codes, messages).

Usage: check_import_cli.py VEXTRANE CORPUS_DIR
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

EXPECTED = """Clear
AddArc "Tavolo 1" 199.68126 -24.695759 20 0 3.1415927
AddArc "Tavolo 1" 199.68126 -24.695759 20 3.1415927 6.2831855
AddLine "Tavolo 1" -50.318737 85.30424 49.681263 85.30424
AddLine "Tavolo 1" 49.681263 85.30424 49.681263 -54.69576
AddLine "Tavolo 1" 49.681263 -54.69576 -50.318737 -54.69576
AddLine "Tavolo 1" -50.318737 -54.69576 -50.318737 85.30424
AddLine "Tavolo 1" 99.68126 -94.69576 199.68126 -94.69576
AddLine "0" 199.68126 -194.69576 199.68126 -94.69576
AddLine "0" 99.68126 -94.69576 199.68126 -194.69576
"""


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=120)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def main():
    vextrane, corpus = sys.argv[1:3]
    dwg = f"{corpus}/AC1015/libredwg__sample_2000.dwg"
    faults = []
    r = run(vextrane, "import", dwg)
    if r.returncode != 0 or r.stdout != EXPECTED:
        faults.append(f"import text form:\n{r.stdout}{r.stderr}")
    r = run(vextrane, "import", dwg, "--json")
    calls = [json.loads(line) for line in r.stdout.splitlines()]
    text_lines = EXPECTED.splitlines()
    if len(calls) != len(text_lines) or calls[0] != {"call": "Clear"}:
        faults.append(f"import --json: {r.stdout[:300]}")
    for call, line in zip(calls[1:], text_lines[1:]):
        words = line.split(" ")
        name, layer, values = words[0], " ".join(words[1:-len(call["args"])]), words[-len(call["args"]):]
        if call["call"] != name or json.dumps(call["layer"]) != layer:
            faults.append(f"{call} against {line}")
        for v, t in zip(call["args"], values):
            if v != float(t):
                faults.append(f"value {v} ({t}) of {line}")
    # The values are the 32-bit floats of the drawing's values, written so that they read back
    # to exactly those floats.
    if len(calls) > 2:
        cx, cy, r, start, end = calls[1]["args"]
        want = [f32(199.6812627452187), -f32(24.695759123913035), 20.0, 0.0, f32(3.141592653589793)]
        if [f32(cx), f32(cy), f32(r), f32(start), f32(end)] != want:
            faults.append(f"first arc {calls[1]['args']} against {want}")
        if f32(calls[2]["args"][4]) != f32(6.283185307179586):
            faults.append(f"second half ends at {calls[2]['args'][4]}")
    # The same drawing saved by the same program as 2018 gives the same calls.
    r = run(vextrane, "import", f"{corpus}/AC1032/libredwg__sample_2018.dwg")
    if r.returncode != 0 or r.stdout != EXPECTED or r.stderr:
        faults.append(f"2018 file: exit {r.returncode}, {r.stderr!r}, {r.stdout!r}")
    # A larger drawing saved as 2000 and as 2007 (its own container, Reed-Solomon coded pages):
    # the loader receives the same calls.
    r2000 = run(vextrane, "import", f"{corpus}/AC1015/libredwg__example_2000.dwg")
    r2007 = run(vextrane, "import", f"{corpus}/AC1021/libredwg__example_2007.dwg")
    if r2007.returncode != 0 or r2007.stderr or r2007.stdout != r2000.stdout or len(r2000.stdout) < 1000:
        faults.append(f"2007 file: exit {r2007.returncode}, {r2007.stderr!r}, "
                      f"{len(r2007.stdout)} characters against {len(r2000.stdout)}")
    # Versions before R13 are refused by name; the 2007 save renders as the 2000 save does.
    with tempfile.TemporaryDirectory() as tmp:
        pictures = []
        for version, name in (("AC1015", "libredwg__example_2000.dwg"), ("AC1021", "libredwg__example_2007.dwg")):
            svg = os.path.join(tmp, version + ".svg")
            r = run(vextrane, "render", f"{corpus}/{version}/{name}", "-o", svg)
            pictures.append(open(svg).read() if r.returncode == 0 and os.path.exists(svg) else r.stderr)
        if pictures[0] != pictures[1] or "<svg" not in pictures[0]:
            faults.append(f"render of the 2007 save: {pictures[1][:200]!r}")
        old = os.path.join(tmp, "r12.dwg")
        with open(old, "wb") as f:
            f.write(b"AC1009" + bytes(250))
        r = run(vextrane, "import", old)
        if r.returncode != 1 or "AC1009 (AutoCAD R11/R12) files are not read" not in r.stderr or r.stdout:
            faults.append(f"R12 file: exit {r.returncode}, {r.stderr!r}, {r.stdout!r}")
    r = run(vextrane, "import", "/nonexistent/file.dwg")
    if r.returncode != 1 or "/nonexistent/file.dwg" not in r.stderr:
        faults.append(f"missing file: exit {r.returncode}, {r.stderr!r}")
    r = run(vextrane, "import")
    if r.returncode != 2:
        faults.append(f"no file: exit {r.returncode}")
    r = run(vextrane, "dump", dwg, "--json")
    doc = json.loads(r.stdout) if r.returncode == 0 else {}
    if len(doc.get("entities", [])) != 6 or doc.get("layers", [None])[0] != "0":
        faults.append(f"dump: exit {r.returncode}, {r.stdout[:200]}")
    r = run(vextrane, "dump", f"{corpus}/AC1021/libredwg__example_2007.dwg", "--json")
    doc = json.loads(r.stdout) if r.returncode == 0 else {}
    if len(doc.get("entities", [])) < 60 or "Tavolo 3" not in doc.get("layers", []):
        faults.append(f"dump of a 2007 file: exit {r.returncode}, {r.stderr!r}")
    for f in faults:
        print("FAIL:", f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
