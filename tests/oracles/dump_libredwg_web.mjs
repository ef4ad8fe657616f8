// Usage: node dump_libredwg_web.mjs FILE.dwg [--model] [--quiet] [--dxf-out OUT.dxf]
//   Reads a DWG with the WASM build of LibreDWG (npm @mlightcad/libredwg-web, installed in
//   $ORACLES_NODE_DIR, default the repository's .cache/node) and prints one JSON line per entity:
//   {type, handle, space, layer, color, rgb?, ...geometry}. Angles of ARC/TEXT/INSERT/MTEXT in
//   degrees, ELLIPSE params in radians. --model: model space only (default: model, paper spaces
//   and block definitions, tagged by "space"). --quiet: only the summary. A SUMMARY line
//   (JSON: libredwg error bits, version, counts, seconds) goes to stderr.
//   Exit 0 = read (error bits < 128), 1 = critical read error, 2 = usage.
//   This package reads DWG only (its DXF reader is not built in).
import { readFileSync, writeFileSync } from 'node:fs';
import { basename } from 'node:path';
import { parseArgs, silenceConsole, importPkgFile, pkgPath, Emitter, spaceOf, deg, p3, p2 } from './common.mjs';

const USAGE = 'usage: node dump_libredwg_web.mjs FILE.dwg [--model] [--quiet]';
const argv = process.argv.slice(2);
let dxfOut = null;
const i = argv.indexOf('--dxf-out');
if (i >= 0) { dxfOut = argv[i + 1]; process.argv.splice(2 + i, 2); }
const opts = parseArgs(USAGE);
silenceConsole();

const { LibreDwg } = await importPkgFile('@mlightcad', 'libredwg-web', 'dist', 'libredwg-web.js');
const em = new Emitter('libredwg-web', opts.file, opts.quiet);
const lib = await LibreDwg.create(pkgPath('@mlightcad', 'libredwg-web', 'wasm'));

// Read through the raw module so that the libredwg error bits are visible.
const bytes = new Uint8Array(readFileSync(opts.file));
const tmp = '/in_' + basename(opts.file).replace(/[^A-Za-z0-9_.-]/g, '_');
lib.FS.writeFile(tmp, bytes);
let res;
try { res = lib.dwg_read_file(tmp); } catch (e) { res = { error: -1, exception: String(e) }; }
lib.FS.unlink(tmp);
const errBits = res.error;
if (errBits < 0 || errBits >= 128 || !res.data) {
  em.summary({ ok: false, error_bits: errBits, exception: res.exception, magic: Buffer.from(bytes.slice(0, 6)).toString('latin1') });
  process.exit(1);
}
const version = lib.dwg_get_version_type(res.data);

let db, stats;
try {
  ({ database: db, stats } = lib.convertEx(res.data));
} catch (e) {
  em.summary({ ok: false, error_bits: errBits, version: version?.hdr, exception: 'convert: ' + e });
  process.exit(1);
}

function common(e, space) {
  const r = { type: e.type, handle: e.handle, space, layer: e.layer, color: e.colorIndex };
  if (e.color != null) r.rgb = [(e.color >> 16) & 255, (e.color >> 8) & 255, e.color & 255];
  const ex = e.extrusionDirection;
  if (ex && (Math.abs(ex.x) > 1e-12 || Math.abs(ex.y) > 1e-12 || ex.z < 0)) r.extrusion = p3(ex);
  return r;
}

function geometry(e, r) {
  switch (e.type) {
    case 'LINE': r.start = p3(e.startPoint); r.end = p3(e.endPoint); break;
    case 'POINT': r.location = p3(e.position); break;
    case 'RAY': case 'XLINE': r.start = p3(e.firstPoint); r.direction = p3(e.unitDirection); break;
    case 'CIRCLE': r.center = p3(e.center); r.radius = e.radius; break;
    case 'ARC': r.center = p3(e.center); r.radius = e.radius;
      r.start_angle = deg(e.startAngle); r.end_angle = deg(e.endAngle); break;
    case 'ELLIPSE': r.center = p3(e.center); r.major_axis = p3(e.majorAxisEndPoint);
      r.ratio = e.axisRatio; r.start_param = e.startAngle; r.end_param = e.endAngle; break;
    case 'LWPOLYLINE': r.closed = !!(e.flag & 512); r.flags = e.flag; // DWG bit 512 = closed
      r.elevation = e.elevation; if (e.constantWidth) r.const_width = e.constantWidth;
      r.vertices = (e.vertices || []).map(v => [v.x, v.y, v.bulge || 0]); break;
    case 'POLYLINE2D': case 'POLYLINE3D': case 'POLYLINE_MESH': case 'POLYLINE_PFACE':
      r.subtype = e.type.slice(8).toLowerCase(); r.type = 'POLYLINE';
      r.closed = !!(e.flag & 1); r.flags = e.flag;
      r.vertices = (e.vertices || []).map(v => [v.x, v.y, v.z ?? 0, v.bulge || 0]); break;
    case 'TEXT': r.text = e.text; r.insert = p2(e.startPoint); r.height = e.textHeight;
      r.rotation = deg(e.rotation); r.halign = e.halign; r.valign = e.valign;
      if (e.halign || e.valign) r.align_point = p2(e.endPoint); break;
    case 'ATTRIB': case 'ATTDEF': r.tag = e.tag; if (e.text) { r.text = e.text.text;
      r.insert = p2(e.text.startPoint); r.height = e.text.textHeight; r.rotation = deg(e.text.rotation); } break;
    case 'MTEXT': r.text = e.text; r.insert = p3(e.insertionPoint); r.height = e.textHeight;
      r.width = e.rectWidth; r.attachment = e.attachmentPoint;
      r.rotation = e.direction ? deg(Math.atan2(e.direction.y, e.direction.x)) : deg(e.rotation); break;
    case 'INSERT': r.name = e.name; r.insert = p3(e.insertionPoint);
      r.scale = [e.xScale, e.yScale, e.zScale]; r.rotation = deg(e.rotation);
      if (e.attribs?.length) r.attribs = e.attribs.length; break;
    case 'SPLINE': r.degree = e.degree; r.control_points = (e.controlPoints || []).map(p3);
      r.fit_points = (e.fitPoints || []).map(p3); r.knots = Array.from(e.knots || []);
      r.weights = Array.from(e.weights || []); break;
    case 'MLINE': r.scale = e.scale; r.flags = e.flags; r.base = p3(e.startPoint);
      r.vertices = (e.vertices || []).map(v => p3(v.vertex)); r.miters = (e.vertices || []).map(v => p3(v.miterDirection));
      r.params = (e.vertices || []).map(v => (v.lines || []).map(l => Array.from(l.segmentParams || []))); break;
    case 'WIPEOUT': r.origin = p3(e.position); r.u = p3(e.uPixel); r.v = p3(e.vPixel);
      r.size = [e.imageSize?.x, e.imageSize?.y]; r.clip_type = e.clippingBoundaryType;
      r.clip = (e.clippingBoundaryPath || []).map(p => [p.x, p.y]); break;
    case 'TOLERANCE': r.insert = p3(e.insertionPoint); r.direction = p3(e.xAxisDirection); r.text = e.text; break;
    case 'SOLID': case '3DFACE': r.corners = [e.corner1, e.corner2, e.corner3, e.corner4].map(p3); break;
    case 'DIMENSION': r.block = e.name; r.measurement = e.measurement; r.dimtype = e.dimensionType; break;
    case 'HATCH': Object.assign(r, hatch(e)); break;
  }
  return r;
}

// Edge kinds of the converter (DwgBoundaryPathEdgeType): 1 line, 2 arc, 3 elliptic arc, 4 spline.
const EDGE = { 1: 'line', 2: 'arc', 3: 'ellipse', 4: 'spline' };

function edge(g) {
  if (!g) return ['MISSING'];  // an edge the converter left out of its list
  switch (EDGE[g.type]) {
    case 'line': return ['line', g.start.x, g.start.y, g.end.x, g.end.y];
    case 'arc': return ['arc', g.center.x, g.center.y, g.radius, deg(g.startAngle), deg(g.endAngle), !!g.isCCW];
    case 'ellipse': return ['ellipse', g.center.x, g.center.y, g.end.x, g.end.y, g.lengthOfMinorAxis,
      deg(g.startAngle), deg(g.endAngle), !!g.isCCW];
    case 'spline': return ['spline', g.degree, Array.from(g.knots || []),
      (g.controlPoints || []).map(p => [p.x, p.y]), (g.controlPoints || []).map(p => p.weight ?? p.w ?? 1)];
  }
  return [String(g.type)];
}

// The record form of the other oracles: pattern angle in degrees, pattern lines as [angle,
// base x, base y, offset x, offset y, [dashes]], loops of vertices [x, y, bulge] or edges
// (angles in degrees as the file holds them), seed points.
function hatch(e) {
  const r = { pattern: e.patternName, solid: !!e.solidFill, paths: e.numberOfBoundaryPaths,
    pattern_type: e.patternType, style: e.hatchStyle };
  if (!r.solid) {
    r.pattern_angle = deg(e.patternAngle); r.pattern_scale = e.patternScale;
    r.pattern_lines = (e.definitionLines || []).map(l => [deg(l.angle), l.base.x, l.base.y, l.offset.x, l.offset.y,
      Array.from(l.dashLengths || [])]);
    r.pattern_line_count = r.pattern_lines.length;
  }
  r.loops = (e.boundaryPaths || []).map(p => (p.boundaryPathTypeFlag & 2)
    ? { flags: p.boundaryPathTypeFlag, vertices: (p.vertices || []).map(v => [v.x, v.y, v.bulge || 0]) }
    : { flags: p.boundaryPathTypeFlag, edges: (p.edges || []).map(edge) });
  r.seeds = (e.seedPoints || []).map(p => [p.x, p.y]);
  return r;
}

const blocks = db.tables.BLOCK_RECORD.entries;
for (const b of blocks) {
  const space = spaceOf(b.name);
  if (opts.model && space !== 'model') continue;
  for (const e of b.entities || []) {
    em.emit(geometry(e, common(e, space)));
    if (e.type === 'INSERT') for (const a of e.attribs || []) em.emit(geometry(a, common(a, space)));
  }
}
lib.dwg_free(res.data);
let dxfNote;
if (dxfOut) {
  // LibreDWG's own DWG->DXF writer (feeds dump_ezdxf.py / LibreCAD dxf2pdf with a DWG's content).
  // Done last: it can trap inside the WASM module ("table index is out of bounds").
  try {
    const dxf = lib.dwg_write_dxf(bytes);
    if (dxf) { writeFileSync(dxfOut, dxf); dxfNote = 'written'; } else dxfNote = 'dwg_write_dxf returned null';
  } catch (e) { dxfNote = 'dwg_write_dxf failed: ' + (e?.message ?? e); }
}
em.summary({ dxf_out: dxfNote, ok: true, error_bits: errBits, version: version?.hdr, release: version?.type,
  blocks: blocks.length, unknown_entities: stats?.unknownEntityCount });
