#!/usr/bin/python3
"""Writes core/upper_case_table.inc: Unicode's simple upper-case mapping (field 12 of
UnicodeData.txt, one code point to one code point) as runs, for core/text_case.cpp.

usage: scripts/make-upper-case-table.py [UnicodeData.txt] > core/upper_case_table.inc

The file comes with Debian's unicode-data package (/usr/share/unicode/UnicodeData.txt). The
table is committed; this script only makes it again for a new Unicode version.
"""
import sys

path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode/UnicodeData.txt"
version = "?"
try:
    with open(path.rsplit("/", 1)[0] + "/ReadMe.txt") as readme:
        for line in readme:
            if "for Version" in line:
                version = line.split("for Version", 1)[1].split("of", 1)[0].strip()
                break
except OSError:
    pass

mapping = {}
with open(path) as data:
    for line in data:
        fields = line.rstrip("\n").split(";")
        if fields[12]:
            mapping[int(fields[0], 16)] = int(fields[12], 16)

# Runs of code points first, first + step, ... last that all move by the same delta.
runs = []
for cp in sorted(mapping):
    delta = mapping[cp] - cp
    if runs:
        first, last, d, step = runs[-1]
        if d == delta and (cp - last == step or (step == 0 and cp - last in (1, 2))):
            runs[-1] = (first, cp, d, cp - last if step == 0 else step)
            continue
    runs.append((cp, cp, delta, 0))

print("// Made by scripts/make-upper-case-table.py from UnicodeData.txt of Unicode %s: the simple" % version)
print("// upper-case mapping as runs {first, last, delta, step}: every step-th code point from first")
print("// to last maps to itself + delta (step 0: a run of one). Sorted by first.")
for first, last, delta, step in runs:
    print("{0x%05X, 0x%05X, %d, %d}," % (first, last, delta, step))
