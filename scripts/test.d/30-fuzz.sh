#!/usr/bin/env bash
# A short fuzz run: builds the "fuzz" preset (clang, libFuzzer with the address and
# undefined-behaviour sanitizers) and runs every fuzzer for FUZZ_SECONDS (default 30) seconds.
# Seeds: the real drawings of tests/data/third_party in the format a fuzzer reads
# (fuzz_dwg_reader: the DWG files of every version; fuzz_dwg_r2004: the 2004 to 2018 ones;
# fuzz_dwg_r2007: the 2007 ones; fuzz_dxf_reader: the DXF files; fuzz_dwg_writer: the drawing
# scripts of examples/draw) and fuzz/seeds/<fuzzer>/ where it exists; a fuzzer of a file
# format without its seeds fails.
# Inputs that the run finds go to a scratch folder and are thrown away; a crash leaves its
# input in build/fuzz/crashes/.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"
seconds=${FUZZ_SECONDS:-30}
corpus="$root/tests/data/third_party"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

crashes="$root/build/fuzz/crashes"
mkdir -p "$crashes"
status=0
for fuzzer in build/fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  seeds=()
  case "$name" in
    fuzz_dwg_reader)
      for d in "$corpus"/AC1*; do [ -d "$d" ] && seeds+=("$d"); done ;;
    fuzz_dxf_reader)
      [ -d "$corpus/dxf" ] && seeds+=("$corpus/dxf") ;;
    fuzz_dwg_r2004)
      for v in AC1018 AC1024 AC1027 AC1032; do [ -d "$corpus/$v" ] && seeds+=("$corpus/$v"); done ;;
    fuzz_dwg_r2007)
      [ -d "$corpus/AC1021" ] && seeds+=("$corpus/AC1021") ;;
    fuzz_dwg_writer)
      [ -d "$root/examples/draw" ] && seeds+=("$root/examples/draw") ;;
  esac
  case "$name" in
    fuzz_dwg_reader|fuzz_dxf_reader|fuzz_dwg_r2004|fuzz_dwg_r2007|fuzz_dwg_writer)
      if [ ${#seeds[@]} -eq 0 ]; then
        echo "FAIL: $name: test data missing, no seed folders in $corpus"
        status=1
        continue
      fi ;;
  esac
  [ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
  echo "fuzzing $name for ${seconds}s (${#seeds[@]} seed folders)"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$crashes/$name-" "$work" "${seeds[@]}" 2>"$work.log"; then
    tail -40 "$work.log"
    echo "FAIL: $name found a failing input (see $crashes)"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "$work.log" | tail -2 || true
  fi
  rm -rf "$work" "$work.log"
done
exit $status
