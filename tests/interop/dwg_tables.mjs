// Lists what LibreDWG (its WebAssembly build) reads from a DWG file's tables, and the linetype
// and lineweight of each entity, as one JSON object on stdout:
//   {"layers": [{name, color, rgb?, off, frozen, linetype, lineweight}], "linetypes": [{name, pattern}],
//    "entities": [{type, space, layer, linetype, lineweight}], "blocks": [{name, flags}]}
// A block's flags are its record's (1: anonymous).
// Lineweights are the file's indices (29 by layer, 30 by block, 31 default); an entity's
// linetype is "ByLayer", "ByBlock" or "Continuous" when its flags say so without a handle.
// usage: node dwg_tables.mjs ORACLES_DIR FILE.dwg
import { readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [oracles, file] = process.argv.slice(2);
const { importPkgFile, pkgPath } = await import(pathToFileURL(join(oracles, 'common.mjs')).href);
let LibreDwg;
try {
  ({ LibreDwg } = await importPkgFile('@mlightcad', 'libredwg-web', 'dist', 'libredwg-web.js'));
} catch (e) {
  console.error('libredwg-web is missing: ' + e);
  process.exit(3);
}
const lib = await LibreDwg.create(pkgPath('@mlightcad', 'libredwg-web', 'wasm'));
const tmp = '/in_' + basename(file).replace(/[^A-Za-z0-9_.-]/g, '_');
lib.FS.writeFile(tmp, new Uint8Array(readFileSync(file)));
const res = lib.dwg_read_file(tmp);
if (res.error < 0 || res.error >= 128 || !res.data) {
  console.error('not read: error ' + res.error);
  process.exit(1);
}
const { database: db } = lib.convertEx(res.data);
const out = {
  layers: db.tables.LAYER.entries.map(l => ({ name: l.name, color: l.colorIndex, off: l.off,
    frozen: l.frozen, linetype: l.lineType, lineweight: l.lineweight,
    // a true colour: LibreDWG gives index 256 and the RGB as 0xRRGGBB
    ...(l.colorIndex === 256 && l.color >= 0 ? { rgb: [(l.color >> 16) & 255, (l.color >> 8) & 255, l.color & 255] } : {}) })),
  linetypes: db.tables.LTYPE.entries.map(t => ({ name: t.name,
    pattern: (t.pattern || []).map(p => p.elementLength) })),
  entities: [],
  blocks: db.tables.BLOCK_RECORD.entries.map(b => ({ name: b.name, flags: b.flags })),
};
// The linetype flags of each entity, by handle, from the decoded objects.
const flagsOf = new Map();
const byFlags = ['ByLayer', 'ByBlock', 'Continuous'];
for (let i = 0, n = lib.dwg_get_num_objects(res.data); i < n; i++) {
  const obj = lib.dwg_get_object(res.data, i);
  const ent = obj ? lib.dwg_object_to_entity(obj) : 0;
  if (!ent) continue;
  const h = lib.dwg_object_entity_get_handle_object(ent);
  flagsOf.set(Number(h.value).toString(16).toUpperCase(), lib.dwg_object_entity_get_ltype_flags(ent));
}
for (const b of db.tables.BLOCK_RECORD.entries) {
  const space = b.name === '*Model_Space' ? 'model' : b.name === '*Paper_Space' ? 'paper' : 'block:' + b.name;
  for (const e of b.entities || []) {
    const flags = flagsOf.get(String(e.handle).toUpperCase());
    const linetype = flags !== undefined && flags < 3 ? byFlags[flags] : e.lineType;
    out.entities.push({ type: e.type, space, layer: e.layer, linetype, lineweight: e.lineweight });
  }
}
console.log(JSON.stringify(out));
