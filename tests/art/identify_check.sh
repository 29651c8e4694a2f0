#!/bin/sh
# Reads the committed pictures with ImageMagick's identify, a reader that is
# not ours, and compares size, depth and compression with the expected table.
# Exits 77 (skipped) when identify is not installed.
dir=$1
command -v identify >/dev/null 2>&1 || { echo "identify not installed: skipped"; exit 77; }
status=0
check() {
  got=$(identify -format '%w %h %z %C\n' "$dir/$1" 2>&1 | head -n "${3:-1}" | tr '\n' ';')
  if [ "$got" != "$2" ]; then
    echo "$1: identify says '$got', expected '$2'"
    status=1
  fi
}
check sprite-sheet.bmp '540 500 8 RLE;'
check mask-sheet.bmp '540 500 1 None;'
check logo.bmp '236 89 8 RLE;'
check film-panel.bmp '86 120 4 RLE;'
check sprocket.bmp '7 5 4 None;'
check picture.bmp '100 140 8 None;'
check zumpley.ico '16 16 8 Undefined;16 16 8 Undefined;32 32 8 Undefined;32 32 8 Undefined;48 48 8 Undefined;48 48 8 Undefined;' 6
check pointer.cur '32 32 1 Undefined;'
check grab.cur '32 32 1 Undefined;'
# The sheet's key colour, counted by ImageMagick: most of the sheet is background.
key=$(convert "$dir/sprite-sheet.bmp" -fill black +opaque '#00ff00' -format '%[fx:mean.g>0.5]' info: 2>/dev/null)
[ "$key" = "1" ] || { echo "sprite-sheet.bmp: expected mostly key colour, got '$key'"; status=1; }
[ $status -eq 0 ] && echo "identify agrees on every picture"
exit $status
