#!/usr/bin/env python3
"""Writes drawing/render/text_metrics_table.cpp: the advance widths of DejaVu Sans (and where the
ink of each glyph ends), the font the
pictures draw texts in, so that the layout of texts (justification, wrapping) matches what the
back ends draw. Run once when the ranges change:

    python3 scripts/gen/text_metrics.py /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
        > drawing/render/text_metrics_table.cpp

Needs fontTools (Debian python3-fonttools)."""
import sys
from fontTools.ttLib import TTFont

# Latin, Greek, Cyrillic, general punctuation, currency, letterlike and number forms,
# arrows, mathematical operators, and the replacement character.
RANGES = [(0x20, 0x250), (0x370, 0x530), (0x2000, 0x2070), (0x20A0, 0x20C0),
          (0x2100, 0x2200), (0x2200, 0x2300), (0xFFFD, 0xFFFE)]

font = TTFont(sys.argv[1])
units = font["head"].unitsPerEm
cmap = font.getBestCmap()
hmtx = font["hmtx"]
glyf = font["glyf"]
cap = glyf[cmap[ord("X")]].yMax
x_height = glyf[cmap[ord("x")]].yMax
descender = -glyf[cmap[ord("p")]].yMin
missing = hmtx[cmap[0xFFFD]][0]

out = sys.stdout
out.write("// Made by scripts/gen/text_metrics.py from DejaVu Sans; do not edit.\n")
out.write('#include "drawing/render/text_metrics.h"\n\nnamespace vx::drawing::metrics {\n\n')
out.write(f"const FontFacts kFont{{{units}, {cap}, {x_height}, {descender}, {missing}}};\n\n")
def ink_right(c):
    """Where the glyph's ink ends, from its origin (-32768: it has none)."""
    if c not in cmap:
        return -32768
    g = glyf[cmap[c]]
    return g.xMax if getattr(g, "numberOfContours", 0) != 0 and hasattr(g, "xMax") else -32768

def table(kind, name, values):
    out.write(f"static const std::{kind} {name}[] = {{\n")
    for i in range(0, len(values), 16):
        out.write("    " + ", ".join(str(v) for v in values[i:i + 16]) + ",\n")
    out.write("};\n")

for first, end in RANGES:
    table("uint16_t", f"kWidths{first:04X}", [hmtx[cmap[c]][0] if c in cmap else 0 for c in range(first, end)])
    table("int16_t", f"kInk{first:04X}", [ink_right(c) for c in range(first, end)])
out.write("\nconst WidthRange kRanges[] = {\n")
for first, end in RANGES:
    out.write(f"    {{0x{first:04X}, 0x{end:04X}, kWidths{first:04X}, kInk{first:04X}}},\n")
out.write("};\nconst std::size_t kRangeCount = sizeof kRanges / sizeof kRanges[0];\n\n}  // namespace vx::drawing::metrics\n")
