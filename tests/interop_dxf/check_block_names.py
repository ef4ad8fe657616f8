#!/usr/bin/python3
"""Block names and flags of the DXF we write, read by ezdxf.

  check_block_names.py CLI FILE...

Each FILE (a corpus DWG or DXF) is opened by our reader (CLI dump) and converted to DXF by our
writer (CLI convert); ezdxf then reads that DXF and must report the same blocks by name, in
order, each with BLOCK flag 1 exactly when it is anonymous (its name begins with "*"), and every
DIMENSION naming, as its block, the block our reader gave it (for CAD programs' dimensions
their anonymous "*D" block). Exit 0 when all agree.
"""
import json
import os
import subprocess
import sys
import tempfile

import ezdxf

ANONYMOUS = 1  # BLOCK group 70


def dimensions(entities, out):
    for e in entities:
        if e.get("type") == "DIMENSION":
            out.append(e.get("block"))
    return out


def check(cli, path, work):
    problems = []
    ours = json.loads(subprocess.run([cli, "dump", path], check=True, capture_output=True, text=True).stdout)
    written = os.path.join(work, os.path.basename(path) + ".dxf")
    subprocess.run([cli, "-q", "convert", path, written], check=True, capture_output=True, text=True)
    doc = ezdxf.readfile(written)
    blocks = [b for b in doc.blocks if not b.name.lower().startswith(("*model_space", "*paper_space"))]
    names = [b["name"] for b in ours.get("blocks", [])]
    if [b.name for b in blocks] != names:
        problems.append("block names %s, ezdxf read %s" % (names[:8], [b.name for b in blocks][:8]))
    for b in blocks:
        anonymous = b.name.startswith("*")
        if bool(b.block.dxf.flags & ANONYMOUS) != anonymous:
            problems.append("block %s has flags %d" % (b.name, b.block.dxf.flags))
    want = dimensions(ours.get("entities", []), [])
    for b in ours.get("blocks", []):
        dimensions(b["entities"], want)
    got = [e.dxf.get("geometry") for e in doc.modelspace() if e.dxftype() == "DIMENSION"]
    for b in blocks:
        got += [e.dxf.get("geometry") for e in b if e.dxftype() == "DIMENSION"]
    if got != want:
        problems.append("dimensions' blocks %s, ezdxf read %s" % (want[:8], got[:8]))
    for name in got:
        if name is not None and name not in doc.blocks:
            problems.append("a dimension names block %s, which the file does not define" % name)
    return problems, len(blocks), sum(1 for b in blocks if b.name.startswith("*")), len(got)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    cli, files = sys.argv[1], sys.argv[2:]
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        for path in files:
            problems, n, anonymous, dims = check(cli, path, work)
            name = os.path.basename(path)
            if problems:
                failed += 1
                print("FAIL: %s: %s" % (name, "; ".join(problems)))
            else:
                print("ok: %s: %d blocks (%d anonymous), %d dimensions" % (name, n, anonymous, dims))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
