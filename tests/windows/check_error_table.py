#!/usr/bin/env python3
"""Checks docs/com.md's error table against the errors the calls raise: the rows errors.vbs
printed ("row|Err.Number|description") must be the table's rows, no more and no fewer.
A table row's description "(the reason)" stands for any text; every other description must be
the start of the raised one.

Usage: check_error_table.py COM_MD ERRORS_LOG...   (one log a bitness; prints ok/FAIL lines)
"""
import re
import sys

ANY = "(the reason)"


def table(path):
    text = open(path, encoding="utf-8").read()
    section = text[text.index("## Errors"):]
    rows = []
    for line in section.split("\n")[1:]:
        if line.startswith("## "):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 4 or not re.fullmatch(r"[0-9]+|0x[0-9A-F]{8}", cells[0]):
            continue
        rows.append((cells[0], cells[2]))
    return rows


def raised(path):
    found = set()
    for line in open(path, encoding="utf-8", errors="replace"):
        if line.startswith("row|"):
            _, number, description = line.rstrip("\r\n").split("|", 2)
            found.add((number, description))
    return found


def matches(row, error):
    number, description = row
    return number == error[0] and (description == ANY or error[1].startswith(description))


def main():
    rows = table(sys.argv[1])
    failed = 0
    for log in sys.argv[2:]:
        errors = raised(log)
        if not errors:
            print(f"FAIL - {log}: no errors were raised")
            failed += 1
        for e in sorted(errors):
            ok = any(matches(r, e) for r in rows)
            print(f"{'ok' if ok else 'FAIL'} - {log}: error {e[0]} {e[1]!r} is in the table")
            failed += not ok
        for r in rows:
            ok = any(matches(r, e) for e in errors)
            print(f"{'ok' if ok else 'FAIL'} - {log}: the table's {r[0]} {r[1]!r} is raised")
            failed += not ok
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
