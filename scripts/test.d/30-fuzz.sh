#!/usr/bin/env bash
# A short fuzz run: builds the "fuzz" preset (clang, libFuzzer with the address and
# undefined-behaviour sanitizers) and runs every fuzzer for FUZZ_SECONDS (default 30) seconds.
# Seeds: the corpus files of the formats a fuzzer reads (fuzz_dwg_reader: the R13 to R2000 DWG
# files; fuzz_dxf_reader: the DXF files) and fuzz/seeds/<fuzzer>/ where it exists. Inputs that the run finds go to a scratch
# folder and are thrown away; a crash leaves its input in build/fuzz/crashes/.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"
seconds=${FUZZ_SECONDS:-30}
shared="$root/../shared"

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
      for d in AC1012 AC1014 AC1015; do [ -d "$shared/corpus/$d" ] && seeds+=("$shared/corpus/$d"); done ;;
    fuzz_dxf_reader)
      [ -d "$shared/corpus/dxf" ] && seeds+=("$shared/corpus/dxf") ;;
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
