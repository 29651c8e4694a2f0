#!/usr/bin/env bash
# Installs the build into scratch prefixes, stripped, as the README says, and
# checks what lands there: the program without symbols, a desktop entry that
# names it by its full path (quoted when the path needs it) with its Quit
# action, the Wayland backend where the program finds it, the icons at their sizes, the manual page and the notes.
#   check_install.sh <build dir> <scratch dir>
set -u
build=$1
scratch=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

png_size() {  # width and height from a PNG header
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'
}

check_prefix() {
  local prefix=$1 exec_value=$2
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" --strip >/dev/null || { fail "cmake --install --prefix $prefix failed"; return; }
  local bin="$prefix/bin/zumpley"
  [ -x "$bin" ] || { fail "$bin is not installed"; return; }
  if readelf -S "$bin" | grep -qE '\.symtab|\.debug_'; then fail "$bin is not stripped"; fi
  "$bin" --version | grep -q '^Zumpley ' || fail "the installed program does not run"
  # The Wayland backend, found by the installed program wherever the prefix is.
  local said
  said=$(env -i ZUMPLEY_BACKEND=wayland WAYLAND_DISPLAY=zumpley-none XDG_RUNTIME_DIR="$scratch" "$bin" 2>&1)
  echo "$said" | grep -q 'no Wayland compositor answers' ||
    fail "the installed program does not load its Wayland backend: $said"

  local entry="$prefix/share/applications/zumpley.desktop"
  [ -f "$entry" ] || { fail "no desktop entry"; return; }
  for line in "[Desktop Entry]" "Type=Application" "Name=Zumpley" "Icon=zumpley" "Actions=quit;" \
              "Exec=$exec_value" "[Desktop Action quit]" "Name=Quit Zumpley" "Exec=$exec_value --quit"; do
    grep -qxF -- "$line" "$entry" || fail "the desktop entry lacks the line '$line':
$(cat "$entry")"
  done
  # A launcher runs the Exec line without the prefix's bin/ on PATH.
  local started
  started=$(cd / && eval "env -i PATH=/usr/bin:/bin $exec_value --version" 2>&1) ||
    fail "the entry's Exec line does not start the program: $started"
  [ "${started#Zumpley }" != "$started" ] || fail "the entry's Exec line started something else: $started"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
  fi

  local size
  for size in 16 24 32 48 64 128 256; do
    local icon="$prefix/share/icons/hicolor/${size}x${size}/apps/zumpley.png"
    [ -f "$icon" ] || { fail "no $size pixel icon"; continue; }
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
    cmp -s "$icon" "$(dirname "$0")/../../resources/icons/zumpley-$size.png" || fail "$icon is not the drawn one"
  done
  [ "$(od -An -tx1 -N2 "$prefix/share/man/man6/zumpley.6.gz" 2>/dev/null | tr -d ' ')" = "1f8b" ] ||
    fail "no compressed manual page zumpley(6)"
  for doc in README.md copyright changelog.gz; do
    [ -f "$prefix/share/doc/zumpley/$doc" ] || fail "no share/doc/zumpley/$doc"
  done
}

# The check above can fail: the build's own program carries its symbols.
readelf -S "$build/shell/zumpley" | grep -q '\.symtab' || fail "the build's program has no symbols to strip"

check_prefix "$scratch/plain" "$scratch/plain/bin/zumpley"
# A prefix with a space: the entry quotes the path.
check_prefix "$scratch/with space" "\"$scratch/with space/bin/zumpley\""
rm -rf "$scratch"
[ $status -eq 0 ] && echo "installed as expected"
exit $status
