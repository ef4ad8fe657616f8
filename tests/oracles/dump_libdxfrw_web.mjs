// Usage: node dump_libdxfrw_web.mjs FILE.dwg|FILE.dxf [--model] [--quiet]
//   Reads a DWG (R14..2018) or a DXF (ASCII or binary) with the WASM build of libdxfrw
//   (npm @mlightcad/libdxfrw-web, installed in $ORACLES_NODE_DIR, default the repository's .cache/node)
//   and prints one JSON line per entity: {type, handle, space, layer, color, rgb?, ...geometry}.
//   Angles of ARC/TEXT/INSERT/MTEXT in degrees, ELLIPSE params in radians, as in the other oracles.
//   --model: model space only (default: model space plus block definitions tagged "block:NAME").
//   A SUMMARY line (JSON: read() result, libdxfrw error name, version, counts, seconds) goes to stderr.
//   Exit 0 = entities were read, 1 = read failed, 2 = usage.
import { readFileSync } from 'node:fs';
import { parseArgs, silenceConsole, importPkgFile, Emitter, spaceOf, deg, p3 } from './common.mjs';

const USAGE = 'usage: node dump_libdxfrw_web.mjs FILE.dwg|FILE.dxf [--model] [--quiet]';
const opts = parseArgs(USAGE);
silenceConsole();

const { default: createModule } = await importPkgFile('@mlightcad', 'libdxfrw-web', 'dist', 'libdxfrw.js');
const em = new Emitter('libdxfrw-web', opts.file, opts.quiet);
// The C++ code prints progress on stdout: send it to stderr.
const toErr = (s) => process.stderr.write(s + '\n');
const m = await createModule({ print: toErr, printErr: toErr });

const bytes = new Uint8Array(readFileSync(opts.file));
const magic = Buffer.from(bytes.slice(0, 6)).toString('latin1');
const isDwg = /^AC\d{4}$/.test(magic) || /^AC[12]\.\d\d$/.test(magic) || /^MC0\.0/.test(magic);
const enumName = (en, v) => Object.keys(en).find(k => en[k]?.value === v?.value) ?? String(v?.value);

const db = new m.DRW_Database();
const fh = new m.DRW_FileHandler();
fh.database = db;
let ok, extra = {};
try {
  if (isDwg) {
    const r = new m.DRW_DwgR(bytes);
    ok = r.read(fh, false);
    extra.version = enumName(m.DRW_Version, r.getVersion());
    extra.error = enumName(m.DWR_Error, r.getError());
    r.delete();
  } else {
    const r = new m.DRW_DxfRW(bytes);
    ok = r.read(fh, false); // returns false on many valid DXF files; judge by the entities
    r.delete();
  }
} catch (e) {
  em.summary({ ok: false, input: isDwg ? 'dwg' : 'dxf', magic, exception: String(e?.message ?? e) });
  process.exit(1);
}

const T = m.DRW_ETYPE;
const TYPE = Object.fromEntries(Object.keys(T).filter(k => T[k]?.value != null).map(k => [T[k].value, k]));

// libdxfrw's DWG reader keeps the terminating NUL in strings: strip it.
const str = (s) => (typeof s === 'string' ? s.replace(/\0+$/, '') : s);

function list(v) { const out = []; if (!v) return out; for (let i = 0, n = v.size(); i < n; i++) out.push(v.get(i)); return out; }

function record(e, space) {
  let type = TYPE[e.eType.value] ?? 'UNKNOWN';
  if (type === 'E3DFACE') type = '3DFACE';
  if (type.startsWith('DIM')) type = 'DIMENSION';
  if (space === 'model' && e.space?.value === 1) space = 'paper';
  const r = { type, handle: e.handle != null ? e.handle.toString(16).toUpperCase() : null, space,
    layer: str(e.layer), color: e.color };
  if (e.color24 != null && e.color24 >= 0) r.rgb = [(e.color24 >> 16) & 255, (e.color24 >> 8) & 255, e.color24 & 255];
  const ex = e.extPoint;
  if (ex && (Math.abs(ex.x) > 1e-12 || Math.abs(ex.y) > 1e-12 || ex.z < 0)) r.extrusion = p3(ex);
  switch (type) {
    case 'LINE': r.start = p3(e.basePoint); r.end = p3(e.secPoint); break;
    case 'RAY': case 'XLINE': r.start = p3(e.basePoint); r.direction = p3(e.secPoint); break;
    case 'POINT': r.location = p3(e.basePoint); break;
    case 'CIRCLE': r.center = p3(e.basePoint); r.radius = e.radius; break;
    case 'ARC': r.center = p3(e.basePoint); r.radius = e.radius;
      r.start_angle = deg(e.startAngle); r.end_angle = deg(e.endAngle); break;
    case 'ELLIPSE': r.center = p3(e.basePoint); r.major_axis = p3(e.secPoint); r.ratio = e.ratio;
      r.start_param = e.startAngle; r.end_param = e.endAngle; break;
    case 'LWPOLYLINE': r.closed = !!(e.flags & 1); r.flags = e.flags; r.elevation = e.elevation;
      if (e.width) r.const_width = e.width;
      r.vertices = list(e.getVertexList()).map(v => [v.x, v.y, v.bulge || 0]); break;
    case 'POLYLINE': r.closed = !!(e.flags & 1); r.flags = e.flags;
      r.vertices = list(e.getVertexList()).map(v => [v.basePoint.x, v.basePoint.y, v.basePoint.z, v.bulge || 0]); break;
    case 'TEXT': r.text = str(e.text); r.insert = p3(e.basePoint); r.height = e.height; r.rotation = e.angle; // already degrees
      r.halign = e.alignH?.value; r.valign = e.alignV?.value;
      if (r.halign || r.valign) r.align_point = p3(e.secPoint); break;
    case 'MTEXT': r.text = str(e.text); r.insert = p3(e.basePoint); r.height = e.height; r.rotation = e.angle;
      r.width = e.widthScale; break;
    case 'INSERT': r.name = str(e.name); r.insert = p3(e.basePoint); r.scale = [e.xScale, e.yScale, e.zScale];
      r.rotation = deg(e.angle); break;
    case 'SOLID': case 'TRACE': case '3DFACE':
      r.corners = [e.basePoint, e.secPoint, e.thirdPoint, e.fourPoint].map(p3); break;
    case 'HATCH': Object.assign(r, hatch(e)); break;
    case 'SPLINE': r.degree = e.degree; r.control_points = list(e.getControlList()).map(p3);
      r.fit_points = list(e.getFitList()).map(p3); r.knots = list(e.knots); r.weights = list(e.weights); break;
  }
  return r;
}

// A hatch in the record form of the other oracles, as far as libdxfrw keeps it: the pattern's
// name, angle (degrees; libdxfrw keeps the file's value, radians in a DWG) and scale, the
// count of its definition lines (not the lines), and the loops (edges: angles in degrees).
function hatchEdge(o) {
  switch (TYPE[o.eType.value]) {
    case 'LINE': return ['line', o.basePoint.x, o.basePoint.y, o.secPoint.x, o.secPoint.y];
    case 'ARC': return ['arc', o.basePoint.x, o.basePoint.y, o.radius, deg(o.startAngle), deg(o.endAngle), !!o.isccw];
    case 'ELLIPSE': return ['ellipse', o.basePoint.x, o.basePoint.y, o.secPoint.x, o.secPoint.y, o.ratio,
      deg(o.startAngle), deg(o.endAngle), !!o.isCounterClockwise];
  }
  return [TYPE[o.eType.value] ?? 'UNKNOWN'];
}

function hatch(e) {
  const r = { pattern: str(e.name), solid: !!e.solid, paths: e.numberOfLoops };
  if (!r.solid) {
    r.pattern_angle = isDwg ? deg(e.angle) : e.angle;
    r.pattern_scale = e.scale;
    r.pattern_line_count = e.numberOfDefinitionLines;
  }
  r.loops = list(e.getLoopList()).map(loop => {
    const objs = list(loop.getObjList());
    if (objs.length === 1 && TYPE[objs[0].eType.value] === 'LWPOLYLINE')
      return { flags: loop.type, vertices: list(objs[0].getVertexList()).map(v => [v.x, v.y, v.bulge || 0]) };
    return { flags: loop.type, edges: objs.map(hatchEdge) };
  });
  return r;
}

for (const e of list(db.mBlock?.entities)) {
  const r = record(e, 'model'); // DXF paper-space entities (group 67) also land in mBlock
  if (!opts.model || r.space === 'model') em.emit(r);
}
const blocks = list(db.blocks);
if (!opts.model) {
  for (const b of blocks) {
    const space = spaceOf(str(b.name));
    if (space === 'model') continue; // already emitted from mBlock
    for (const e of list(b.entities)) em.emit(record(e, space));
  }
}
em.summary({ ok: em.count > 0 || !!ok, read_result: !!ok, input: isDwg ? 'dwg' : 'dxf', magic, blocks: blocks.length, ...extra });
process.exit(em.count > 0 || ok ? 0 : 1);
