#!/usr/bin/env bash
# Installs what the build needs, builds the release command line and runs the main job on an
# example: a panel job to a DWG file (out/shelf.dwg).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh --build-only
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vextrane
mkdir -p out
build/release/cli/vextrane job examples/jobs/shelf.job --templates examples/templates/furniture.lib -o out/shelf.dwg
echo "wrote out/shelf.dwg"
