#!/usr/bin/env bash
# Builds the small C++ host of tests/embedding/consumer twice, from outside the tree: against
# the package installed from this build (find_package(Vextrane)), and with Vextrane taken in
# through add_subdirectory; runs each and checks what it saved. Compiles and links every C++
# snippet of the docs against the installed package (doc_snippets.py, doc_snippets/).
# Usage: check_consumers.sh SOURCE_DIR BUILD_DIR [CXX CXX_FLAGS LINKER_FLAGS]
#   the host is built with the compiler and flags of the build whose library it links
set -euo pipefail
source=$1 build=$2
compiler=(); [ -n "${3:-}" ] && compiler=(-DCMAKE_CXX_COMPILER="$3")
flags=(-DCMAKE_CXX_FLAGS="${4:-}" -DCMAKE_EXE_LINKER_FLAGS="${5:-}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here="$source/tests/embedding"
fail=0
check_run() {  # check_run NAME HOST_EXE
  local name=$1 host=$2
  if ! "$host" "$work/$name.dwg" "$source/examples/jobs/shelf.job" "$source/examples/templates/furniture.lib" \
      "$work/$name-job.dxf" >"$work/$name.log" 2>&1; then
    echo "FAIL: $name: the host failed"; cat "$work/$name.log"; fail=1; return
  fi
  if [ "$(head -c 6 "$work/$name.dwg")" != AC1015 ]; then echo "FAIL: $name: no DWG saved"; fail=1; fi
  if ! grep -q SECTION "$work/$name-job.dxf"; then echo "FAIL: $name: no DXF of the job"; fail=1; fi
  # What the host saved is the drawing of its calls: a line and a rectangle.
  if ! "$build/cli/vextrane" info "$work/$name.dwg" | grep -q "model space: 2 entities"; then
    echo "FAIL: $name: the saved drawing"; "$build/cli/vextrane" info "$work/$name.dwg"; fail=1
  fi
  echo "ok - $name: $(cat "$work/$name.log")"
}

echo "== installed package"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
# The public API where a host looks, the core's own headers under internal/.
for header in vextrane.h component/cad.h core/error.h drawing/files/files.h version.h internal/drawing/engine.h; do
  [ -f "$work/prefix/include/vextrane/$header" ] || { echo "FAIL: include/vextrane/$header is not installed"; fail=1; }
done
if [ -f "$work/prefix/include/vextrane/drawing/engine.h" ]; then
  echo "FAIL: an internal header is installed beside the public ones"; fail=1
fi
if [ -f "$build/api/html/index.html" ] && ! grep -q "SaveDrawing" "$work/prefix/share/doc/Vextrane/api/classvx_1_1cad.html" 2>/dev/null; then
  echo "FAIL: the API reference is not installed (share/doc/Vextrane/api/)"; fail=1
fi
if grep -rqE '#include "(core|platform|drawing|window|component|primitives|job|import|host)/' "$work/prefix/include/vextrane"; then
  echo "FAIL: an installed header includes a name outside vextrane/"; fail=1
fi
cmake -S "$here/consumer" -B "$work/installed" -G Ninja "${compiler[@]}" "${flags[@]}" -DCMAKE_PREFIX_PATH="$work/prefix" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$work/installed" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; exit 1; }
check_run installed "$work/installed/host"

echo "== the C++ snippets of the docs, against the installed package"
python3 "$here/doc_snippets.py" "$source" "$work/snippets"
cmake -S "$here/doc_snippets" -B "$work/snippets-build" -G Ninja "${compiler[@]}" "${flags[@]}" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DSNIPPET_DIR="$work/snippets" >"$work/configure-snippets.log" 2>&1 || { cat "$work/configure-snippets.log"; exit 1; }
if cmake --build "$work/snippets-build" -j "${VX_JOBS:-4}" >"$work/build-snippets.log" 2>&1; then
  echo "ok - every snippet compiles and links"
else
  echo "FAIL: a snippet of the docs does not compile (the file's first line names the doc and line):"
  grep -E "error|snippet_[0-9]+\.cpp" "$work/build-snippets.log" | head -40
  for f in $(grep -oE "snippet_[0-9]+\.cpp" "$work/build-snippets.log" | sort -u); do head -1 "$work/snippets/$f"; done
  fail=1
fi

echo "== add_subdirectory"
cmake -S "$here/through_subdirectory" -B "$work/sub" -G Ninja "${compiler[@]}" "${flags[@]}" -DVEXTRANE_SOURCE_DIR="$source" >"$work/configure-sub.log" 2>&1 ||
  { cat "$work/configure-sub.log"; exit 1; }
cmake --build "$work/sub" -j "${VX_JOBS:-4}" >"$work/build-sub.log" 2>&1 || { tail -40 "$work/build-sub.log"; exit 1; }
check_run subdirectory "$work/sub/host"
exit $fail
