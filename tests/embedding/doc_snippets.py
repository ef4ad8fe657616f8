#!/usr/bin/env python3
"""Writes every C++ snippet of the docs (```cpp blocks of README.md and docs/**/*.md) as a
translation unit of its own, for tests/embedding/doc_snippets/ to compile and link against
the installed package.

A snippet is the statements a host would write: its #include lines go to the top of the
file, its top-level class and struct definitions (from a line "class ..."/"struct ..." to the
next "};" at the start of a line) to namespace scope, and everything else into the body of a
function. An HTML comment on the line before the fence,
    <!-- snippet given: const std::string& job_text_with_crlf -->
names what the snippet takes as given: the function's parameters.

Usage: doc_snippets.py SOURCE_DIR OUT_DIR   (prints one line a snippet: file, line, name)
"""
import pathlib
import re
import sys

PRELUDE = "#include <cstdio>\n#include <iostream>\n#include <memory>\n#include <string>\n#include <vector>\n"
GIVEN = re.compile(r"<!--\s*snippet given:\s*(.*?)\s*-->")


def snippets(text):
    """(line number, given parameters, code) of each ```cpp block."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        if lines[i].strip() in ("```cpp", "```c++"):
            start = i
            given = ""
            if i > 0:
                m = GIVEN.search(lines[i - 1])
                if m:
                    given = m.group(1)
            i += 1
            body = []
            while i < len(lines) and lines[i].strip() != "```":
                body.append(lines[i])
                i += 1
            yield start + 1, given, body
        i += 1


def unit(index, given, body):
    includes, declarations, statements = [], [], []
    in_class = False
    for line in body:
        if in_class:
            declarations.append(line)
            if line.startswith("};"):
                in_class = False
        elif line.startswith("#include"):
            includes.append(line)
        elif re.match(r"(class|struct) \w+.*\{\s*$", line):
            declarations.append(line)
            in_class = True
        else:
            statements.append("  " + line if line else "")
    return (PRELUDE + "\n".join(includes) + f"\n\nnamespace snippet_{index} {{\n" + "\n".join(declarations) +
            f"\n\nvoid Snippet({given}) {{\n" + "\n".join(statements) + "\n}\n\n}  // namespace snippet\n")


def main():
    source, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob("snippet_*.cpp"):
        old.unlink()
    docs = [source / "README.md"] + sorted((source / "docs").rglob("*.md"))
    index = 0
    for doc in docs:
        for line, given, body in snippets(doc.read_text(encoding="utf-8")):
            index += 1
            name = f"snippet_{index:02d}.cpp"
            (out / name).write_text(f"// {doc.relative_to(source)}, line {line}\n" + unit(index, given, body),
                                    encoding="utf-8")
            print(f"{doc.relative_to(source)}:{line}: {name}")
    if index == 0:
        sys.exit("no C++ snippet found in the docs")


if __name__ == "__main__":
    main()
