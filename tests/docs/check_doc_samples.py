#!/usr/bin/env python3
"""The samples that a page of docs/ shows are the files that the tests run: every file of
examples/com/ appears in docs/com.md as a code block, character for character.

Usage: check_doc_samples.py SOURCE_DIR
"""
import pathlib
import re
import sys


def main():
    root = pathlib.Path(sys.argv[1])
    doc = (root / "docs/com.md").read_text()
    blocks = {m.group(1): m.group(2) for m in
              re.finditer(r"`(examples/com/[^`]+)`:\n\n```[a-z]*\n(.*?)```\n", doc, re.S)}
    faults = []
    for sample in sorted((root / "examples/com").iterdir()):
        name = f"examples/com/{sample.name}"
        if name not in blocks:
            faults.append(f"{name} is not shown in docs/com.md")
        elif blocks[name] != sample.read_text():
            faults.append(f"docs/com.md shows another text of {name}")
    for f in faults:
        print("FAIL:", f)
    print(f"{len(blocks)} samples in docs/com.md, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
