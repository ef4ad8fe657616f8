#!/usr/bin/env python3
"""Writes core/code_page_tables.inc: the characters of every code page drawing files name (DWG
file header, DXF $DWGCODEPAGE), taken from Python's codecs. Run once when the list changes:

    python3 scripts/gen/code_pages.py > core/code_page_tables.inc

Every page keeps ASCII in its lower half (CAD programs read the bytes below 0x80 as ASCII in
every code page). A single-byte page is its upper half: 128 characters. A double-byte page
adds, for each lead byte, the range of trail bytes it takes and an offset into one array of
characters (0 where a pair stands for nothing), plus the few characters that more than one pair
stands for and that are written with a pair other than the first."""
import codecs
import sys

# Windows number, Python codec. The single-byte pages first, then the double-byte ones.
SINGLE = [
    (437, "cp437"), (850, "cp850"), (852, "cp852"), (855, "cp855"), (857, "cp857"),
    (860, "cp860"), (861, "cp861"), (863, "cp863"), (864, "cp864"), (865, "cp865"),
    (866, "cp866"), (869, "cp869"), (874, "cp874"),
    (1250, "cp1250"), (1251, "cp1251"), (1252, "cp1252"), (1253, "cp1253"), (1254, "cp1254"),
    (1255, "cp1255"), (1256, "cp1256"), (1257, "cp1257"), (1258, "cp1258"),
    (10000, "mac_roman"),
    (28591, "iso8859_1"), (28592, "iso8859_2"), (28593, "iso8859_3"), (28594, "iso8859_4"),
    (28595, "iso8859_5"), (28596, "iso8859_6"), (28597, "iso8859_7"), (28598, "iso8859_8"),
    (28599, "iso8859_9"),
]
DOUBLE = [(932, "cp932"), (936, "cp936"), (949, "cp949"), (950, "cp950"), (1361, "johab")]

LEAD = 0xFFFF        # in an upper half: the byte begins a pair
UNASSIGNED = 0xFFFD  # a byte the page leaves unassigned (0x80 to 0x9F: the C1 control itself)


def one_char(raw, codec):
    try:
        text = raw.decode(codec)
    except UnicodeDecodeError:
        return None
    return ord(text) if len(text) == 1 and ord(text) < 0x10000 else None


def upper_half(codec, leads=()):
    half = []
    for b in range(0x80, 0x100):
        c = one_char(bytes([b]), codec)
        if b in leads:
            half.append(LEAD)
        elif c is not None:
            half.append(c)
        else:
            half.append(b if b < 0xA0 else UNASSIGNED)
    return half


def rows(values, per_line=16):
    for i in range(0, len(values), per_line):
        yield "    " + ",".join("0x%04X" % v for v in values[i:i + per_line]) + ","


out = sys.stdout
out.write("// Made by scripts/gen/code_pages.py from Python's codecs; do not edit.\n")
out.write("// Included by core/code_pages.cpp, inside its namespace.\n\n")

entries = []
for number, codec in SINGLE:
    out.write("constexpr char16_t kHigh%d[128] = {\n" % number)
    out.write("\n".join(rows(upper_half(codec))) + "\n};\n\n")
    entries.append("    {%d, kHigh%d, nullptr, nullptr, 0, nullptr, 0}," % (number, number))

for number, codec in DOUBLE:
    leads = {}
    for lead in range(0x81, 0x100):
        trails = [t for t in range(0x30, 0x100) if one_char(bytes([lead, t]), codec) is not None]
        if trails:
            leads[lead] = (trails[0], trails[-1])
    values, lead_rows = [], []
    first_code = {}
    for b in range(0x80, 0x100):
        if b not in leads:
            lead_rows.append("{0, 0, 0}")
            continue
        lo, hi = leads[b]
        lead_rows.append("{%d, 0x%02X, 0x%02X}" % (len(values), lo, hi))
        for t in range(lo, hi + 1):
            c = one_char(bytes([b, t]), codec) or 0
            values.append(c)
            if c:
                first_code.setdefault(c, (b << 8) | t)
    # Characters that several pairs stand for are written with the pair the codec writes.
    prefer = []
    for c, code in sorted(first_code.items()):
        written = chr(c).encode(codec, errors="ignore")
        if len(written) == 2 and int.from_bytes(written, "big") != code:
            prefer.append((c, int.from_bytes(written, "big")))
    out.write("constexpr char16_t kHigh%d[128] = {\n" % number)
    out.write("\n".join(rows(upper_half(codec, leads))) + "\n};\n\n")
    out.write("constexpr LeadByte kLeads%d[128] = {\n" % number)
    for i in range(0, 128, 8):
        out.write("    " + ", ".join(lead_rows[i:i + 8]) + ",\n")
    out.write("};\n\n")
    out.write("constexpr char16_t kPairs%d[%d] = {\n" % (number, len(values)))
    out.write("\n".join(rows(values)) + "\n};\n\n")
    if prefer:
        out.write("constexpr PreferredPair kPrefer%d[%d] = {\n" % (number, len(prefer)))
        for i in range(0, len(prefer), 6):
            out.write("    " + ", ".join("{0x%04X, 0x%04X}" % p for p in prefer[i:i + 6]) + ",\n")
        out.write("};\n\n")
        entries.append("    {%d, kHigh%d, kLeads%d, kPairs%d, %d, kPrefer%d, %d}," %
                       (number, number, number, number, len(values), number, len(prefer)))
    else:
        entries.append("    {%d, kHigh%d, kLeads%d, kPairs%d, %d, nullptr, 0}," %
                       (number, number, number, number, len(values)))

out.write("constexpr CodePage kCodePages[] = {\n" + "\n".join(entries) + "\n};\n")
