#!/usr/bin/env bash
# ./run as a user meets it on a machine whose DISPLAY names no server: it
# says so, says it is building and shows the build's progress, then films
# the character instead.
#   check_run.sh <source dir> <build dir> <scratch dir>
set -u
src=$1
build=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
out=$(env -u WAYLAND_DISPLAY DISPLAY=:59 ZUMPLEY_JOBS=2 ZUMPLEY_BUILD_DIR="$build" ZUMPLEY_FILM="$scratch/film.gif" "$src/run" 2>&1)
rc=$?
echo "$out"
status=0
fail() { echo "FAIL: $*"; status=1; }
[ $rc -eq 0 ] || fail "./run ended with $rc"
for text in "cannot open display :59" "Building the film tool" "100%" "filming Zumpley on a virtual desktop" \
            "The film of Zumpley is at $scratch/film.gif"; do
  grep -qF -- "$text" <<<"$out" || fail "./run did not say '$text'"
done
# The display message comes before the fallback.
[ "$(grep -nF 'cannot open display' <<<"$out" | cut -d: -f1)" -lt "$(grep -nF 'filming Zumpley' <<<"$out" | cut -d: -f1)" ] 2>/dev/null ||
  fail "the display message does not come first"
[ "$(head -c 6 "$scratch/film.gif" 2>/dev/null)" = "GIF89a" ] || fail "no film was written"
rm -rf "$scratch"
exit $status
