#!/usr/bin/env bash
# Builds LibreDWG's command line programs from the source snapshot beside this script into OUT
# (default: the repository's .cache/libredwg-native), once: when every program is already there
# it does nothing. The tests use them as an independent DWG reader (`dwgread -v2 FILE` prints an
# ERROR line for every field it cannot decode; `dwg2dxf` converts to DXF), and as a DXF reader
# (`dxf2dwg` makes a DWG of a DXF file, tests/interop_dxf). A few minutes with
# CMake and a C compiler; quiet unless it fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${1:-$root/.cache/libredwg-native}
programs=(dwgread dwg2dxf dwglayers dxf2dwg)
have=1
for p in "${programs[@]}"; do [ -x "$out/$p" ] || have=0; done
[ "$have" = 1 ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -xJf "$here"/libredwg-318a874.tar.xz -C "$work"
if ! { cmake -S "$work/libredwg" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DDISABLE_WERROR=ON \
         -DENABLE_LTO=OFF -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF &&
       cmake --build "$work/build" -j 4 --target "${programs[@]}"; } >"$work/log" 2>&1; then
  tail -40 "$work/log" >&2
  echo "building LibreDWG's programs failed" >&2
  exit 1
fi
mkdir -p "$out"
# Copy to a temporary name first, so that a half-copied program never counts as built.
for p in "${programs[@]}"; do
  cp "$work/build/$p" "$out/.$p.new" && mv "$out/.$p.new" "$out/$p"
done
echo "LibreDWG's programs built in $out"
