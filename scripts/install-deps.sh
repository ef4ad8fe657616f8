#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine, quietly and only what is
# missing. Debian packages come from scripts/deps/*.apt (one package a line, # comments), npm
# packages from scripts/deps/*.npm into .cache/node (the independent DWG/DXF readers).
# Usage: scripts/install-deps.sh [--build-only]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build_only=${1:-}

lists=("$here/deps/build.apt")
if [ "$build_only" != "--build-only" ]; then
  for f in "$here"/deps/*.apt; do [ "$f" = "$here/deps/build.apt" ] || lists+=("$f"); done
fi
wanted=$(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
if [ "$build_only" != "--build-only" ] && ls "$here"/deps/*.npm >/dev/null 2>&1 && ! command -v npm >/dev/null; then
  wanted="$wanted nodejs npm"
fi
missing=()
for p in $wanted; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  if ls "$here"/deps/*.arch >/dev/null 2>&1; then
    for a in $(cat "$here"/deps/*.arch | sed 's/#.*//'); do
      dpkg --print-foreign-architectures | grep -qx "$a" || $SUDO dpkg --add-architecture "$a"
    done
  fi
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "$build_only" != "--build-only" ] && ls "$here"/deps/*.npm >/dev/null 2>&1; then
  node_dir="$root/.cache/node"
  mkdir -p "$node_dir"
  pkgs=$(cat "$here"/deps/*.npm | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
  need=()
  for p in $pkgs; do
    name=${p%@*}; [ -n "$name" ] || name=$p
    [ -d "$node_dir/node_modules/$name" ] || need+=("$p")
  done
  if [ ${#need[@]} -gt 0 ]; then
    echo "installing npm: ${need[*]}"
    (cd "$node_dir" && { [ -f package.json ] || npm init -y >/dev/null; } &&
      npm install --silent --no-audit --no-fund "${need[@]}" >/dev/null)
  fi
fi
