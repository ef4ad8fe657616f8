// Shared helpers for the node oracle scripts (dump_libredwg_web.mjs, dump_libdxfrw_web.mjs).
// Not a command of its own. The node packages are looked for, when a script runs, in
// $ORACLES_NODE_DIR/node_modules, or by default in the repository's .cache/node (where
// scripts/install-deps.sh installs them).
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const REPO_ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const NODE_DIR = process.env.ORACLES_NODE_DIR || join(REPO_ROOT, '.cache', 'node');

export function pkgPath(...parts) {
  const p = join(NODE_DIR, 'node_modules', ...parts);
  if (!existsSync(p)) {
    process.stderr.write(`missing ${p}: run scripts/install-deps.sh (or "npm install @mlightcad/libredwg-web @mlightcad/libdxfrw-web" in ${NODE_DIR})\n`);
    process.exit(3);
  }
  return p;
}

export async function importPkgFile(...parts) {
  return import(pathToFileURL(pkgPath(...parts)).href);
}

// Command line: FILE [--model] [--quiet]
export function parseArgs(usage) {
  const args = process.argv.slice(2);
  const opts = { model: false, quiet: false, file: null };
  for (const a of args) {
    if (a === '--model') opts.model = true;
    else if (a === '--quiet') opts.quiet = true;
    else if (a === '-h' || a === '--help') { process.stdout.write(usage + '\n'); process.exit(0); }
    else if (!opts.file) opts.file = a;
    else { process.stderr.write(usage + '\n'); process.exit(2); }
  }
  if (!opts.file) { process.stderr.write(usage + '\n'); process.exit(2); }
  return opts;
}

// Keep stdout for JSON lines only: library chatter goes to stderr.
export function silenceConsole() {
  const toErr = (...a) => process.stderr.write(a.map(String).join(' ') + '\n');
  console.log = toErr; console.info = toErr; console.warn = toErr; console.debug = toErr;
}

const DEG = 180 / Math.PI;
export const deg = (rad) => (rad == null ? null : rad * DEG);
export const p3 = (p) => (p == null ? null : [p.x ?? 0, p.y ?? 0, p.z ?? 0]);
export const p2 = (p) => (p == null ? null : [p.x ?? 0, p.y ?? 0]);

export function spaceOf(blockName) {
  const n = (blockName || '').toLowerCase();
  if (n === '*model_space' || n === '$model_space') return 'model';
  if (n.startsWith('*paper_space') || n.startsWith('$paper_space')) return 'paper';
  return 'block:' + blockName;
}

export class Emitter {
  constructor(oracle, file, quiet) {
    this.oracle = oracle; this.file = file; this.quiet = quiet;
    this.count = 0; this.byType = {}; this.t0 = process.hrtime.bigint();
  }
  emit(rec) {
    // drop null/undefined fields so the lines stay short
    for (const k of Object.keys(rec)) if (rec[k] === undefined || rec[k] === null) delete rec[k];
    this.count++;
    this.byType[rec.type] = (this.byType[rec.type] || 0) + 1;
    if (!this.quiet) process.stdout.write(JSON.stringify(rec) + '\n');
  }
  summary(extra) {
    const seconds = Number(process.hrtime.bigint() - this.t0) / 1e9;
    const s = { oracle: this.oracle, file: this.file, entities: this.count, by_type: this.byType,
      seconds: Math.round(seconds * 1000) / 1000, ...extra };
    process.stderr.write('SUMMARY ' + JSON.stringify(s) + '\n');
  }
}
