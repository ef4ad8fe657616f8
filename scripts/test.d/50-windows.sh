#!/usr/bin/env bash
# The Windows build under Wine: builds Vextrane.dll and the test programs for x64 and x86 (the
# presets win64 and win32), makes a fresh Wine prefix in a scratch folder and runs, for both
# bitnesses:
#   1. without a display: regsvr32; the C++ client (type library, version resource, exports,
#      vtable calls, reference counts); the VBScript client through cscript (every method by
#      name, host objects, a panel job to DWG and back, compared with the command line, and
#      LoadEntities of every 2004 to 2018 drawing of the corpus, compared with the command line's
#      import; in the x86 DLL, ten MINSERTs of a million cells each imported within the caps of
#      the 32-bit build); every error a call raises, checked against the table of docs/com.md;
#   2. under Xvfb: the window scenario (gui_driver plays the user, a VBScript host calls Save
#      twice) with a screenshot kept in build/win-artifacts/;
#   vextrane.exe (x64) on a job, an import and an info, compared with the Linux tool, and the
#   quick start samples of docs/com.md (examples/com/*.vbs): a panel job and an import without
#   a display, drawing calls saved from the preview under Xvfb;
#   3. regsvr32 /u, per-user registration (regsvr32 /n /i:user) and its removal, each
#      checked against an export of the whole registry.
# Prints "N passed, N failed" and exits non-zero on any failure.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

scripts/install-deps.sh >/dev/null
jobs=$(nproc)
artifacts="$root/build/win-artifacts"
mkdir -p "$artifacts"

passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok - $*"; }
not_ok() { failed=$((failed + 1)); echo "FAIL - $*"; }
check() {  # check NAME COMMAND...: passes when the command succeeds
  local name=$1; shift
  if "$@"; then ok "$name"; else not_ok "$name"; fi
}
# Counts the ok/FAIL lines of a test program's output; a program that ends without its
# summary line (a crash, a script stopped by an error) counts as one more failure.
tally() {  # tally NAME LOG SUMMARY_PATTERN [EXIT_CODE]
  local name=$1 log=$2 summary=$3 code=${4:-} p f
  sed 's/^/    /' "$log"
  p=$(grep -c '^ok - ' "$log"); f=$(grep -c '^FAIL - ' "$log")
  passed=$((passed + p)); failed=$((failed + f))
  if grep -q "$summary" "$log"; then ok "$name ran to its end"; else not_ok "$name ran to its end (exit code $code)"; fi
}

echo "== build win64, win32"
for preset in win64 win32; do
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs" >"$artifacts/build-$preset.log" 2>&1; }; then
    tail -30 "$artifacts/build-$preset.log"
    not_ok "build $preset"
    echo "$passed passed, $failed failed"
    exit 1
  fi
  ok "build $preset"
done
# The command line, to compare the DLL's job output with.
cli="$root/build/ci/cli/vextrane"
if [ ! -x "$cli" ]; then
  cmake --preset ci >/dev/null && cmake --build --preset ci -j "$jobs" --target vextrane >/dev/null
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=$(command -v wine64)
drive_c="$WINEPREFIX/drive_c"
# Programs of each bitness: the loader, regsvr32 and cscript.
declare -A run=([x64]="$wine64" [x86]=wine)
declare -A regsvr32=([x64]='C:\windows\system32\regsvr32.exe' [x86]='C:\windows\syswow64\regsvr32.exe')
declare -A cscript=([x64]='C:\windows\system32\cscript.exe' [x86]='C:\windows\syswow64\cscript.exe')
declare -A build=([x64]=build/win64 [x86]=build/win32)

echo "== fresh prefix"
unset DISPLAY
start=$(date +%s)
"$wine64" wineboot -i >/dev/null 2>&1
# A crashing program ends with its backtrace on stderr instead of waiting in a crash dialog.
"$wine64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
check "a fresh Wine prefix ($(( $(date +%s) - start )) s)" test -d "$drive_c/windows/syswow64"

for arch in x64 x86; do
  mkdir -p "$drive_c/vx/$arch/out"
  cp "${build[$arch]}/component/com/Vextrane.dll" "${build[$arch]}"/tests/windows/*.exe "$drive_c/vx/$arch/"
  cat tests/windows/host_objects.vbs tests/windows/api_client.vbs >"$drive_c/vx/$arch/api.vbs"
  cat tests/windows/host_objects.vbs tests/windows/dwg_version.vbs >"$drive_c/vx/$arch/dwg_version.vbs"
  cat tests/windows/host_objects.vbs tests/windows/errors.vbs >"$drive_c/vx/$arch/errors.vbs"
  # Real drawings for LoadEntities: every 2004 to 2018 file of the corpus (the 2004 container;
  # 2007 with its own container and Reed-Solomon coded pages; the 2010+ object framing).
  for read in tests/data/third_party/AC10{18,21,24,27,32}/*.dwg; do
    cp "$read" "$drive_c/vx/$arch/out/read_$(basename "$read")"
  done
  cat tests/windows/host_objects.vbs tests/windows/gui_session.vbs >"$drive_c/vx/$arch/session.vbs"
done
# Ten MINSERTs of 1000 x 1000 cells of a block of 40 points for the x86 DLL, whose expansion caps
# (4,000,000 entities of 96 bytes) must fit its address space (api_client.vbs).
/usr/bin/python3 -c '
import sys
g = lambda c, v: "%d\n%s\n" % (c, v)
block = "".join(g(0, "POINT") + g(8, "0") + g(10, i) + g(20, 0) + g(30, 0) for i in range(40))
inserts = "".join(g(0, "INSERT") + g(8, "0") + g(2, "CELL") + g(10, k * 100000) + g(20, 0) + g(30, 0) +
                  g(70, 1000) + g(71, 1000) + g(44, 50) + g(45, 2) for k in range(10))
sys.stdout.write(g(0, "SECTION") + g(2, "BLOCKS") + g(0, "BLOCK") + g(8, "0") + g(2, "CELL") + g(70, 0) +
                 g(10, 0) + g(20, 0) + g(30, 0) + block + g(0, "ENDBLK") + g(8, "0") + g(0, "ENDSEC") +
                 g(0, "SECTION") + g(2, "ENTITIES") + inserts + g(0, "ENDSEC") + g(0, "EOF"))
' >"$drive_c/vx/x86/out/minserts.dxf"
check "the x64 DLL needs no MinGW runtime DLLs" \
  bash -c "! x86_64-w64-mingw32-objdump -p build/win64/component/com/Vextrane.dll | grep -qiE 'DLL Name: (libstdc|libgcc|libwinpthread)'"
check "the x86 DLL needs no MinGW runtime DLLs" \
  bash -c "! i686-w64-mingw32-objdump -p build/win32/component/com/Vextrane.dll | grep -qiE 'DLL Name: (libstdc|libgcc|libwinpthread)'"

# Our keys in an export of the whole registry (both views, machine and user).
registry_mentions() {  # prints the lines of the registry that name our class, interface, library or ProgID
  rm -f "$drive_c/vx/registry.reg"
  "$wine64" regedit /e 'C:\vx\registry.reg' >/dev/null 2>&1
  iconv -f UTF-16LE -t UTF-8 "$drive_c/vx/registry.reg" 2>/dev/null |
    grep -iE '75CAC68A-B502-422C-87B8-F443D73847B4|FB4F8DE5-2FBE-4A22-B2C5-5176B97BED38|6057E0F5-04B5-4D4F-A357-31A977916169|Vextrane\.cad'
}
# Numbers as the 32-bit floats they stand for, to compare texts with different float
# formatting: a loader receives floats, VBScript prints them as doubles with 15 digits, the
# command line in the shortest form that reads back to the same float. A zero is a zero:
# VBScript prints -0 (a mirrored y of 0) without its sign.
normalize() {
  /usr/bin/python3 -c '
import re, struct, sys
number = re.compile(r"(?<![\w.])-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?(?![\w.])")
as_float = lambda m: "%.9g" % (struct.unpack("f", struct.pack("f", float(m.group(0))))[0] + 0.0)
for line in (open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin):
    print(number.sub(as_float, line.rstrip("\n")))
' "$@"
}

echo "== without a display: registration and clients"
for arch in x64 x86; do
  dir="C:\\vx\\$arch"
  check "regsvr32 $arch" "${run[$arch]}" "${regsvr32[$arch]}" /s "$dir\\Vextrane.dll"
  "${run[$arch]}" "$dir\\com_client.exe" "$dir\\Vextrane.dll" >"$work/client-$arch.log" 2>&1
  tally "C++ client $arch" "$work/client-$arch.log" 'com_client: .* passed' $?
  "${run[$arch]}" "${cscript[$arch]}" //nologo "$dir\\api.vbs" "$dir\\out" >"$work/api-$arch.log" 2>&1
  tally "VBScript client $arch" "$work/api-$arch.log" '^END'
  "${run[$arch]}" "${cscript[$arch]}" //nologo "$dir\\errors.vbs" "$dir\\out" >"$work/errors-$arch.log" 2>&1
  tally "VBScript errors $arch" "$work/errors-$arch.log" '^END'
  for want in AC1032 invalid; do
    [ "$want" = AC1032 ] && year=2018 || year=2019
    VEXTRANE_DWG_VERSION=$year "${run[$arch]}" "${cscript[$arch]}" //nologo "$dir\\dwg_version.vbs" "$dir\\out" $want \
      >"$work/dwg-version-$arch-$want.log" 2>&1
    tally "VBScript client $arch, VEXTRANE_DWG_VERSION=$year" "$work/dwg-version-$arch-$want.log" '^END'
  done
  # The user's setting the clients made goes with them.
  "${run[$arch]}" reg delete 'HKCU\Software\Vextrane' /f >/dev/null 2>&1
  out="$drive_c/vx/$arch/out"
  if [ -f "$out/panel.dwg" ] && [ -x "$cli" ]; then
    (cd "$out" && "$cli" job panel.job --templates panel.lib -o cli.dwg >/dev/null 2>&1)
    check "$arch: the job through the DLL draws what the command line draws" \
      cmp -s <("$cli" import "$out/panel.dwg") <("$cli" import "$out/cli.dwg")
    check "$arch: the VBScript loader receives what the command line's import prints" \
      cmp -s <(normalize "$out/panel.loader.txt") <("$cli" import "$out/panel.dwg" | normalize)
  else
    not_ok "$arch: the job's DWG and the command line are there to compare"
  fi
  for read in "$out"/read_*.dwg; do
    check "$arch: LoadEntities of $(basename "$read") gives the loader what the command line's import prints" \
      cmp -s <(normalize "$read.loader.txt") <("$cli" import "$read" | normalize)
  done
done
/usr/bin/python3 tests/windows/check_error_table.py docs/com.md "$work/errors-x64.log" "$work/errors-x86.log" \
  >"$work/error-table.log" 2>&1
tally "docs/com.md's error table against the errors raised" "$work/error-table.log" 'is raised$'
echo "== vextrane.exe and the quick start samples"
samples="$drive_c/vx/samples"
mkdir -p "$samples"
cp build/win64/cli/vextrane.exe "$drive_c/vx/x64/"
cp examples/com/*.vbs examples/jobs/shelf.job examples/templates/furniture.lib "$samples/"
exe='C:\vx\x64\vextrane.exe'
check "vextrane.exe --version" bash -c "'$wine64' '$exe' --version | grep -qx 'vextrane [0-9.]*'"
"$wine64" "$exe" job 'C:\vx\samples\shelf.job' --templates 'C:\vx\samples\furniture.lib' -o 'C:\vx\samples\shelf.dwg' \
  >"$work/exe-job.log" 2>&1
"$cli" job "$samples/shelf.job" --templates "$samples/furniture.lib" -o "$work/shelf-linux.dwg" >/dev/null 2>&1
check "vextrane.exe job draws what the Linux tool draws" \
  cmp -s <("$cli" import "$samples/shelf.dwg" 2>&1) <("$cli" import "$work/shelf-linux.dwg")
check "vextrane.exe import prints what the Linux tool prints" \
  cmp -s <("$wine64" "$exe" import 'C:\vx\samples\shelf.dwg' 2>/dev/null) <("$cli" import "$samples/shelf.dwg")
check "vextrane.exe info says what the Linux tool says" \
  cmp -s <("$wine64" "$exe" info 'C:\vx\samples\shelf.dwg' 2>/dev/null | tail -n +2) <("$cli" info "$samples/shelf.dwg" | tail -n +2)
"$wine64" "$exe" info 'C:\vx\samples\missing.dwg' >/dev/null 2>"$work/exe-missing.log"
code=$?
check "vextrane.exe names the reason of a missing file (exit $code)" \
  bash -c "[ $code -eq 1 ] && grep -q 'missing.dwg: the file cannot be opened: No such file or directory' '$work/exe-missing.log'"
"$wine64" "${cscript[x64]}" //nologo 'C:\vx\samples\panel_job.vbs' 'C:\vx\samples' >"$work/sample-job.log" 2>&1
check "panel_job.vbs runs a job with its host objects to side.dwg" \
  bash -c "grep -q '^END' '$work/sample-job.log' && '$cli' info '$samples/side.dwg' | grep -q 'format: DWG AC1015'"
# A bore (FO) is drawn as two half arcs.
arcs=$("$cli" dump "$samples/side.dwg" 2>/dev/null | grep -c '"kind": "VDARC"')
check "side.dwg holds the job's two bores ($arcs arcs)" test "$arcs" -eq 4
"$wine64" "${cscript[x64]}" //nologo 'C:\vx\samples\import_with_loader.vbs' 'C:\vx\samples\side.dwg' \
  >"$work/sample-import.log" 2>&1
want=$("$cli" import "$samples/side.dwg" | awk '/^AddLine/ { l++ } /^AddArc/ { a++ } END { printf "%d lines, %d arcs", l, a }')
check "import_with_loader.vbs receives what vextrane import prints ($want)" grep -q "^$want" "$work/sample-import.log"
sed 's/^/    /' "$work/sample-import.log" | tail -3

mentions=$(registry_mentions | wc -l)
check "registration wrote our keys ($mentions registry lines)" test "$mentions" -gt 0

echo "== with a display: the export window"
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
# No window manager: unmanaged windows hide at once and keep their title bar in screenshots.
"$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
for arch in x64 x86; do
  dir="C:\\vx\\$arch"
  "${run[$arch]}" "$dir\\com_client.exe" "$dir\\Vextrane.dll" window >"$work/client-window-$arch.log" 2>&1
  tally "C++ client with a window $arch" "$work/client-window-$arch.log" 'com_client: .* passed' $?
  markers="$drive_c/vx/$arch/markers"
  mkdir -p "$markers" "$drive_c/vx/$arch/out/gui"
  shot="$artifacts/window-$arch.png"
  rm -f "$shot"
  ( for _ in $(seq 600); do [ -e "$markers/snapshot.request" ] && break; sleep 0.1; done
    import -window root "$shot" 2>/dev/null; touch "$markers/snapshot.done" ) &
  snapper=$!
  gui="$dir\\out\\gui"
  "${run[$arch]}" "$dir\\gui_driver.exe" "$gui\\first" "$gui\\shown" 'C:\no such folder\panel' \
    "$gui\\again" "$gui\\second" "$gui\\preview.dwg" "$gui\\previewed" "$dir\\markers" \
    >"$work/driver-$arch.log" 2>&1 &
  driver=$!
  timeout 180 "${run[$arch]}" "${cscript[$arch]}" //nologo "$dir\\session.vbs" "$gui\\first" "$gui\\again" \
    "$gui\\shown.DWG" "$gui\\second.DWG" "$gui\\preview.dwg" "$gui\\previewed.DWG" "$dir\\markers" \
    >"$work/session-$arch.log" 2>&1
  wait "$driver"
  kill "$snapper" 2>/dev/null; wait "$snapper" 2>/dev/null
  tally "window driver $arch" "$work/driver-$arch.log" 'gui_driver: .* passed'
  tally "window host $arch" "$work/session-$arch.log" '^END'
  colours=$( [ -f "$shot" ] && convert "$shot" -format '%k' info: 2>/dev/null || echo 0)
  check "$arch: the screenshot shows the window and its drawing ($colours colours)" test "$colours" -gt 8
done
[ -f "$artifacts/window-x64.png" ] && cp "$artifacts/window-x64.png" "$artifacts/window.png"
# The quick start's drawing calls: the user saves the drawing from the preview.
"$wine64" 'C:\vx\x64\gui_driver.exe' --save 'C:\vx\samples\panel' >"$work/driver-sample.log" 2>&1 &
driver=$!
timeout 120 "$wine64" "${cscript[x64]}" //nologo 'C:\vx\samples\draw_and_save.vbs' 'C:\vx\samples' >"$work/sample-draw.log" 2>&1
wait "$driver"
tally "draw_and_save.vbs with its user" "$work/driver-sample.log" 'gui_driver: .* passed'
check "draw_and_save.vbs ran to its end" grep -q '^END' "$work/sample-draw.log"
check "the saved panel.DWG holds the four drawing calls" \
  bash -c "'$cli' info '$samples/panel.DWG' | grep -q 'model space: 4 entities'"

echo "== unregistration and per-user registration"
for arch in x64 x86; do
  check "regsvr32 /u $arch" "${run[$arch]}" "${regsvr32[$arch]}" /s /u "C:\\vx\\$arch\\Vextrane.dll"
done
left=$(registry_mentions)
check "regsvr32 /u leaves no keys of ours" test -z "$left"
[ -n "$left" ] && echo "$left" | head -5 | sed 's/^/    /'
for arch in x64 x86; do
  check "regsvr32 /n /i:user $arch" "${run[$arch]}" "${regsvr32[$arch]}" /s /n /i:user "C:\\vx\\$arch\\Vextrane.dll"
done
machine=$(registry_mentions | grep -ci 'HKEY_LOCAL_MACHINE' || true)
# The export names the current user's hive HKEY_USERS\<sid>. (Wine 8 does not look up classes
# registered per user, so CreateObject cannot be shown to work from them here.)
user=$(registry_mentions | grep -ci 'HKEY_USERS' || true)
check "per-user registration writes under the user's hive only ($user keys)" test "$user" -gt 0 -a "$machine" -eq 0
# What docs/com.md tells Wine users: CreateObject does not find the per-user class, and the
# samples say why they cannot go on.
"$wine64" "${cscript[x64]}" //nologo 'C:\vx\samples\panel_job.vbs' 'C:\vx\samples' >"$work/sample-unregistered.log" 2>&1
check "with the class registered per user only, a sample prints CreateObject's error 429 and its description" \
  grep -q "^cannot create Vextrane.cad: error 429 (0x1AD): ActiveX component can't create object" "$work/sample-unregistered.log"
for arch in x64 x86; do
  check "regsvr32 /u /n /i:user $arch" "${run[$arch]}" "${regsvr32[$arch]}" /s /u /n /i:user "C:\\vx\\$arch\\Vextrane.dll"
done
left=$(registry_mentions)
check "removing the per-user registration leaves no keys of ours" test -z "$left"
[ -n "$left" ] && echo "$left" | head -5 | sed 's/^/    /'

echo "windows: $passed passed, $failed failed"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
