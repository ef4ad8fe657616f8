#!/usr/bin/env bash
# Installs what is needed (also LibreDWG's programs, built once), builds and runs every test: the native debug build (warnings as
# errors), the address+undefined-behaviour sanitizer build, and then every extra suite in
# scripts/test.d/ (in name order; each gets the repository root as its argument).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
jobs=$(nproc)
export ORACLES_NODE_DIR="$root/.cache/node"
# LibreDWG's native programs for tests/dwg_native (built once into .cache/libredwg-native,
# unless $VEXTRANE_LIBREDWG_DIR names where they are).
[ -n "${VEXTRANE_LIBREDWG_DIR:-}" ] || tests/tools/libredwg/build.sh
for preset in ci ci-asan; do
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== test $preset"
  ctest --preset "$preset" -j "$jobs"
done
if [ -d scripts/test.d ]; then
  for suite in scripts/test.d/*.sh; do
    [ -e "$suite" ] || continue
    echo "== suite $(basename "$suite")"
    bash "$suite" "$root"
  done
fi
echo "== all tests passed"
