#!/usr/bin/python3
"""Texts and names of every code page family and script, read by us and by independent readers.

usage: code_pages_check.py VEXTRANE ORACLES_DIR FIXTURES_DIR WORKDIR (fixtures | names)

fixtures: the drawings of tests/data/code_pages (DXF by ezdxf in each code page, DWG R2000 and
  2004 of them) must give the layer, block and text of expected.json to us, to ezdxf (DXF) and
  to LibreDWG (DWG), and `vextrane info` must name the code page. Our DXF save of each DWG keeps
  the code page and is read by ezdxf with the same strings; our 2018 save of the R2000 one names
  it too and is read by LibreDWG with the same strings.
names: a drawing whose layers, blocks, linetype and texts are Cyrillic, Greek, CJK and emoji
  (made by ezdxf as a UTF-8 DXF) saved by us as DWG 2000 to 2018 and as DXF 2000 and 2018, and
  each DWG saved again as DXF: every file must give back the same names to us, to LibreDWG (its tables too) and
  to ezdxf."""
import json
import os
import subprocess
import sys

import ezdxf

NODE = ["node", "--stack-size=8000"]
YEARS = ["2000", "2004", "2010", "2013", "2018"]
DXF_VERSIONS = ["R12", "2000", "2018"]
NAMES = {
    "layers": ["\u0421\u043b\u043e\u0439 \u2116 1", "\u03a3\u03c4\u03c1\u03ce\u03bc\u03b1",
               "\u5c42-\u00d810", "\u56f3\u9762 \u8868", "\ub808\uc774\uc5b4", "Pins \U0001F4CC"],
    "blocks": ["\u0411\u043b\u043e\u043a", "\u5757-\u03a9", "Star \u2b50 \U0001F600"],
    "linetype": "\u041b\u0438\u043d\u0438\u044f",
    "text": "\u041f\u0440\u0438\u0432\u0435\u0442 \u03ba\u03cc\u03c3\u03bc\u03b5 \u4f60\u597d \U0001F600",
}

failures = []


def unescaped(text):
    """A DXF value with its \\U+XXXX escapes as the characters they stand for (ezdxf gives the
    file's form: CAD programs read the escape as the character)."""
    out, i = [], 0
    while i < len(text):
        if text.startswith(("\\U+", "\\u+"), i) and len(text) >= i + 7:
            try:
                unit = int(text[i + 3:i + 7], 16)
            except ValueError:
                unit = None
            if unit is not None:
                out.append(chr(unit))
                i += 7
                continue
        out.append(text[i])
        i += 1
    return "".join(out).encode("utf-16", "surrogatepass").decode("utf-16")


def ezdxf_strings(path):
    """What ezdxf reads from a DXF: the code page, layer, block and linetype names, and the texts,
    layers and linetypes of model space's TEXT, LINE and INSERT entities."""
    try:
        d = ezdxf.readfile(path)
    except ezdxf.DXFValueError as e:
        # ezdxf 0.18 refuses a name holding a \\U+XXXX escape where it adds an entity of its
        # own (a SEQEND, an R12 file's BLOCK_RECORD); its recovering reader takes the file.
        if "\\U+" not in str(e):
            raise
        from ezdxf import recover
        d, _ = recover.readfile(path)
    msp = d.modelspace()
    return {
        "code_page": d.header.get("$DWGCODEPAGE"),
        "layers": [unescaped(l.dxf.name) for l in d.layers],
        "blocks": [unescaped(b.name) for b in d.blocks],
        "linetypes": [unescaped(t.dxf.name) for t in d.linetypes],
        "texts": [unescaped(t.dxf.text) for t in msp.query("TEXT")],
        "line_layers": [unescaped(l.dxf.layer) for l in msp.query("LINE")],
        "line_linetypes": {unescaped(l.dxf.linetype) for l in msp.query("LINE")},
        "inserts": [unescaped(i.dxf.name) for i in msp.query("INSERT")],
    }


def check(what, got, want):
    if got != want:
        failures.append("%s: %r, expected %r" % (what, got, want))


def run(cmd, **kw):
    return subprocess.run(["timeout", "300"] + cmd, capture_output=True, text=True, **kw)


def ours(vextrane, path):
    p = run([vextrane, "dump", path])
    if p.returncode != 0:
        failures.append("%s: not read by us: %s" % (path, p.stderr.strip()))
        return {"layers": [], "blocks": [], "entities": []}
    return json.loads(p.stdout)


def our_texts(doc):
    return [e.get("text") for e in doc["entities"] if "text" in e]


def our_code_page(vextrane, path):
    p = run([vextrane, "info", path])
    for line in p.stdout.splitlines():
        if line.startswith("code page: "):
            return line[len("code page: "):]
    return None


def libredwg(oracles, path):
    env = dict(os.environ)
    p = run(NODE + [os.path.join(oracles, "dump_libredwg_web.mjs"), path], env=env)
    if p.returncode != 0:
        failures.append("%s: not read by LibreDWG: %s" % (path, p.stderr.strip()[-300:]))
        return []
    return [json.loads(line) for line in p.stdout.splitlines() if line.startswith("{")]


def libredwg_tables(oracles, path):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dwg_tables.mjs")
    p = run(NODE + [script, oracles, path])
    if p.returncode != 0:
        failures.append("%s: tables not read by LibreDWG: %s" % (path, p.stderr.strip()[-300:]))
        return {"layers": [], "linetypes": [], "blocks": []}
    return json.loads(p.stdout)


def check_fixtures(vextrane, oracles, fixtures, work):
    with open(os.path.join(fixtures, "expected.json"), encoding="utf-8") as f:
        expected = json.load(f)
    for x in expected:
        name, layer, block, text = x["file"], x["layer"], x["block"], x["text"]
        dxf = os.path.join(fixtures, name + ".dxf")
        d = ezdxf_strings(dxf)
        check(name + ".dxf $DWGCODEPAGE (ezdxf)", d["code_page"], x["code_page"])
        check(name + ".dxf layer (ezdxf)", layer in d["layers"], True)
        check(name + ".dxf text (ezdxf)", d["texts"], [text])
        dwgs = [os.path.join(fixtures, "%s_%s.dwg" % (name, year)) for year in ("2000", "2004")]
        for path in [dxf] + dwgs:
            label = os.path.basename(path)
            doc = ours(vextrane, path)
            check(label + " layer (ours)", layer in doc["layers"], True)
            check(label + " block (ours)", [b["name"] for b in doc["blocks"] if b["name"] == block], [block])
            check(label + " text (ours)", our_texts(doc), [text])
            check(label + " code page (ours)", our_code_page(vextrane, path), x["code_page"])
        for path in dwgs:
            label = os.path.basename(path)
            records = libredwg(oracles, path)
            check(label + " text (LibreDWG)", [(r["text"], r["layer"]) for r in records if r["type"] == "TEXT"],
                  [(text, layer)])
            check(label + " insert (LibreDWG)", [r["name"] for r in records if r["type"] == "INSERT"], [block])
            check(label + " block line (LibreDWG)",
                  [(r["space"], r["layer"]) for r in records if r["type"] == "LINE"], [("block:" + block, layer)])
            if path.endswith("_2000.dwg"):
                # Saved again as 2018 (texts in UTF-16): the header still names the code page.
                newer = os.path.join(work, label + ".2018.dwg")
                p = run([vextrane, "convert", "--dwg-version", "2018", path, newer])
                check(label + " as 2018: saved", p.returncode, 0)
                check(label + " as 2018: code page", our_code_page(vextrane, newer), x["code_page"])
                records = libredwg(oracles, newer)
                check(label + " as 2018: text (LibreDWG)",
                      [(r["text"], r["layer"]) for r in records if r["type"] == "TEXT"], [(text, layer)])
                check(label + " as 2018: insert (LibreDWG)", [r["name"] for r in records if r["type"] == "INSERT"],
                      [block])
            # Our DXF of the DWG keeps the code page, and ezdxf reads the same strings from it.
            again = os.path.join(work, label + ".dxf")
            p = run([vextrane, "convert", path, again])
            if p.returncode != 0:
                failures.append("%s: not saved as DXF: %s" % (label, p.stderr.strip()))
                continue
            d = ezdxf_strings(again)
            check(label + " as DXF: $DWGCODEPAGE", d["code_page"], x["code_page"])
            check(label + " as DXF: layer", layer in d["layers"], True)
            check(label + " as DXF: text", d["texts"], [text])
            check(label + " as DXF: insert", d["inserts"], [block])


def names_source(path):
    doc = ezdxf.new("R2018")
    doc.linetypes.add(NAMES["linetype"], pattern=[0.75, 0.5, -0.25], description="- - -")
    for layer in NAMES["layers"]:
        doc.layers.add(layer)
    msp = doc.modelspace()
    for i, block in enumerate(NAMES["blocks"]):
        b = doc.blocks.new(block)
        b.add_line((0, 0), (1, 0), dxfattribs={"layer": NAMES["layers"][i]})
        msp.add_blockref(block, (10 * i, 20), dxfattribs={"layer": NAMES["layers"][i + 1]})
    for i, layer in enumerate(NAMES["layers"]):
        msp.add_line((0, i), (5, i), dxfattribs={"layer": layer, "linetype": NAMES["linetype"]})
    msp.add_text(NAMES["text"], dxfattribs={"layer": NAMES["layers"][0]})
    doc.saveas(path)


def check_our_names(label, doc):
    for layer in NAMES["layers"]:
        check(label + " layer %r (ours)" % layer, layer in doc["layers"], True)
    got_blocks = [b["name"] for b in doc["blocks"]]
    for block in NAMES["blocks"]:
        check(label + " block %r (ours)" % block, block in got_blocks, True)
    check(label + " text (ours)", our_texts(doc), [NAMES["text"]])


def check_ezdxf_names(label, path):
    d = ezdxf_strings(path)
    for layer in NAMES["layers"]:
        check(label + " layer %r (ezdxf)" % layer, layer in d["layers"], True)
    for block in NAMES["blocks"]:
        check(label + " block %r (ezdxf)" % block, block in d["blocks"], True)
    check(label + " linetype (ezdxf)", NAMES["linetype"] in d["linetypes"], True)
    check(label + " text (ezdxf)", d["texts"], [NAMES["text"]])
    check(label + " line layers (ezdxf)", d["line_layers"], NAMES["layers"])
    check(label + " line linetypes (ezdxf)", d["line_linetypes"], {NAMES["linetype"]})


def without_astral(text):
    """A text without its characters beyond the basic plane, and without U+FFFD: LibreDWG turns
    the two UTF-16 halves of such a character in an R2007+ entity text into U+FFFD each."""
    return "".join(c for c in text if ord(c) < 0x10000 and c != "\ufffd")


def check_names(vextrane, oracles, work):
    source = os.path.join(work, "names_source.dxf")
    names_source(source)
    for dxf_version in DXF_VERSIONS:  # a code page with escapes, and UTF-8
        dxf = os.path.join(work, "names_%s.dxf" % dxf_version)
        p = run([vextrane, "convert", "--dxf-version", dxf_version, source, dxf])
        if p.returncode != 0:
            failures.append("%s: not written: %s" % (dxf, p.stderr.strip()))
            continue
        check_our_names(os.path.basename(dxf), ours(vextrane, dxf))
        check_ezdxf_names(os.path.basename(dxf), dxf)
    for year in YEARS:
        out = os.path.join(work, "names_%s.dwg" % year)
        p = run([vextrane, "convert", "--dwg-version", year, source, out])
        if p.returncode != 0:
            failures.append("%s: not written: %s" % (out, p.stderr.strip()))
    for year in YEARS:
        path = os.path.join(work, "names_%s.dwg" % year)
        label = os.path.basename(path)
        check_our_names(label, ours(vextrane, path))
        records = libredwg(oracles, path)
        texts = [r["text"] for r in records if r["type"] == "TEXT"]
        if year in ("2000", "2004"):
            check(label + " text (LibreDWG)", texts, [NAMES["text"]])
        else:
            check(label + " text (LibreDWG)", [without_astral(t) for t in texts], [without_astral(NAMES["text"])])
        check(label + " line layers (LibreDWG)",
              [r["layer"] for r in records if r["type"] == "LINE" and r["space"] == "model"], NAMES["layers"])
        check(label + " inserts (LibreDWG)", [r["name"] for r in records if r["type"] == "INSERT"], NAMES["blocks"])
        tables = libredwg_tables(oracles, path)
        layer_names = [l["name"] for l in tables["layers"]]
        for layer in NAMES["layers"]:
            check(label + " layer table %r (LibreDWG)" % layer, layer in layer_names, True)
        block_names = [b["name"] for b in tables["blocks"]]
        for block in NAMES["blocks"]:
            check(label + " block record %r (LibreDWG)" % block, block in block_names, True)
        check(label + " linetype (LibreDWG)", NAMES["linetype"] in [t["name"] for t in tables["linetypes"]], True)
        # And back: the DWG saved again as DXF.
        back = os.path.join(work, label + ".dxf")
        p = run([vextrane, "convert", path, back])
        if p.returncode != 0:
            failures.append("%s: not saved as DXF: %s" % (label, p.stderr.strip()))
            continue
        check_ezdxf_names(label + " as DXF", back)


def main():
    vextrane, oracles, fixtures, work, what = sys.argv[1:6]
    os.makedirs(work, exist_ok=True)
    if what == "fixtures":
        check_fixtures(vextrane, oracles, fixtures, work)
    else:
        check_names(vextrane, oracles, work)
    for f in failures:
        print(f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
