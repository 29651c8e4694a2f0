#!/usr/bin/env bash
# Makes the Windows zip from the build, lists it, unpacks it and starts its
# program under Wine on the display of the test run: its window appears,
# then the program is stopped.
#   check_zip.sh <build dir> <scratch dir>
set -u
build=$1
scratch=$2
. "$(dirname "$0")/package_check.sh"
make_package "$build" "$scratch" 'zumpley-*.zip' zip
zip=$made
echo "== contents of $(basename "$zip")"
unzip -Z1 "$zip" | tee "$scratch/contents"
for name in zumpley.exe README.txt; do
  grep -q "/$name\$" "$scratch/contents" || fail "the zip lacks $name"
done
unzip -q "$zip" -d "$scratch/unpacked" || fail "unzip failed"
exe=$(find "$scratch/unpacked" -name zumpley.exe | head -n 1)
[ -n "$exe" ] || { rm -rf "$scratch"; exit 1; }
x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.debug_' && fail "the zip's program carries debug sections"

[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display for Wine"; exit 1; }
export WINEPREFIX="${ZUMPLEY_WINEPREFIX:-${HOME}/.zumpley-wine}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Started from its own folder, as a user would double-click it there.
(cd "$(dirname "$exe")" && exec wine "$exe") >/dev/null 2>&1 &
pid=$!
window=""
for _ in $(seq 1 150); do
  window=$(xdotool search --onlyvisible --name '^Zumpley$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
[ -n "$window" ] || fail "the zip's zumpley.exe showed no window under Wine"
[ -n "$window" ] && echo "zumpley.exe from the zip shows its window ($(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' ' | tr '\n' ' '))"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
# Nothing of it stays behind for the tests that follow on this display.
for _ in $(seq 1 50); do
  [ -z "$(xdotool search --name '^Zumpley$' 2>/dev/null)" ] && break
  sleep 0.1
done
[ -z "$(xdotool search --name '^Zumpley$' 2>/dev/null)" ] || fail "zumpley.exe from the zip did not stop"
rm -rf "$scratch"
[ $status -eq 0 ] && echo "the Windows zip runs under Wine"
exit $status
