#!/usr/bin/python3
"""Writes the code page fixtures of this folder: for each code page family a DXF R2000 file
written by ezdxf in that code page, and DWG R2000 and 2004 files of the same drawing written by
our own writer (`vextrane convert`, which keeps the drawing's code page), plus expected.json
with the strings every reader must find. Run again only when the list changes:

    /usr/bin/python3 tests/data/code_pages/make_fixtures.py build/ci/cli/vextrane tests/data/code_pages

Each drawing holds a layer, a block with a line on that layer, an insert of the block and a
text on the layer; the text ends with an arrow (U+2192) that no code page here holds, which the
files keep as the escape \\U+2192."""
import json
import os
import subprocess
import sys

import ezdxf

OUTSIDE = " \u2192"
# code page name, Python codec, layer, block, text
FAMILIES = [
    ("ANSI_1250", "cp1250", "Vrstva-\u0141\u00f3d\u017a", "Blok-\u0160\u010d", "P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148"),
    ("ANSI_1251", "cp1251", "\u0421\u043b\u043e\u0439-\u0416", "\u0411\u043b\u043e\u043a", "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440"),
    ("ANSI_1253", "cp1253", "\u03a3\u03c4\u03c1\u03ce\u03bc\u03b1", "\u039c\u03c0\u03bb\u03bf\u03ba", "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5"),
    ("ANSI_1254", "cp1254", "Katman-\u011f\u0131\u015f", "Blok-\u0130", "A\u011fa\u00e7 \u0131\u015f\u0131k"),
    ("ANSI_1255", "cp1255", "\u05e9\u05db\u05d1\u05d4", "\u05d1\u05dc\u05d5\u05e7", "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"),
    ("ANSI_1256", "cp1256", "\u0637\u0628\u0642\u0629", "\u0643\u062a\u0644\u0629", "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"),
    ("ANSI_1257", "cp1257", "Sluoksnis-\u0105\u010d\u0119", "Blokas-\u017e", "\u016akinink\u0173 \u017eem\u0117"),
    ("ANSI_1258", "cp1258", "\u0110\u01af-\u01b0", "\u01a0-\u01a1", "\u0102 \u00e2 \u0110 \u01a1 \u01b0 \u20ab"),
    ("ANSI_874", "cp874", "\u0e0a\u0e31\u0e49\u0e19", "\u0e1a\u0e25\u0e47\u0e2d\u0e01", "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35\u0e0a\u0e32\u0e27\u0e42\u0e25\u0e01"),
    ("ANSI_932", "cp932", "\u56f3\u9762-\u8868", "\u30d6\u30ed\u30c3\u30af", "\u8868\u30bd \u3053\u3093\u306b\u3061\u306f \uff71\uff72\uff73"),
    ("ANSI_936", "gbk", "\u56fe\u5c42-\u5c42", "\u5757", "\u4f60\u597d\u4e16\u754c"),
    ("ANSI_949", "cp949", "\ub808\uc774\uc5b4", "\ube14\ub85d", "\uc548\ub155\ud558\uc138\uc694"),
    ("ANSI_950", "cp950", "\u5716\u5c64-\u8a31", "\u5340\u584a", "\u4f60\u597d\u4e16\u754c \u529f"),
]


def main():
    vextrane, folder = sys.argv[1], sys.argv[2]
    expected = []
    for code_page, codec, layer, block, text in FAMILIES:
        for s in (layer, block, text):
            s.encode(codec)  # every name and text lies in its code page
        name = code_page.lower()
        doc = ezdxf.new("R2000")
        doc.encoding = codec
        doc.layers.add(layer)
        b = doc.blocks.new(block)
        b.add_line((0, 0), (1, 1), dxfattribs={"layer": layer})
        msp = doc.modelspace()
        msp.add_blockref(block, (5, 5))
        msp.add_text(text + OUTSIDE, dxfattribs={"layer": layer, "insert": (0, 10)})
        dxf = os.path.join(folder, name + ".dxf")
        doc.saveas(dxf)
        for year in ("2000", "2004"):
            subprocess.run([vextrane, "convert", "--dwg-version", year, dxf,
                            os.path.join(folder, "%s_%s.dwg" % (name, year))], check=True)
        expected.append({"file": name, "code_page": code_page, "layer": layer, "block": block,
                         "text": text + OUTSIDE})
    with open(os.path.join(folder, "expected.json"), "w", encoding="utf-8") as out:
        json.dump(expected, out, ensure_ascii=False, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
