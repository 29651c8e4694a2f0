#!/bin/sh
# Reads the committed pictures with ImageMagick's identify, a reader that is
# not ours, and compares size, depth and compression with the expected table.
# Fails when identify is not installed (apt-get install imagemagick).
dir=$1
command -v identify >/dev/null 2>&1 || { echo "identify is not installed (apt-get install imagemagick)"; exit 1; }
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
for size in 16 24 32 48 64 128 256; do
  check icons/zumpley-$size.png "$size $size 8 Zip;"
done
# Pixels as identify reads them: key colour round the character, the belly
# inside it, and the mask black and white at the same places.
check_pixels() {
  got=$(identify -format "$2" "$dir/$1" 2>&1)
  [ "$got" = "$3" ] || { echo "$1: identify reads '$got', expected '$3'"; status=1; }
}
check_pixels sprite-sheet.bmp '%[pixel:p{0,0}] %[pixel:p{30,70}] %[pixel:p{539,499}]' 'srgb(0,255,0) srgb(255,228,178) srgb(0,255,0)'
check_pixels mask-sheet.bmp '%[pixel:p{0,0}] %[pixel:p{30,70}]' 'srgb(0,0,0) srgb(255,255,255)'
check_pixels film-panel.bmp '%[pixel:p{0,0}] %[pixel:p{40,60}] %[pixel:p{40,5}]' 'srgb(0,0,0) srgb(255,255,255) srgb(0,0,0)'
check_pixels icons/zumpley-256.png '%[pixel:p{0,0}] %[pixel:p{128,150}]' 'srgba(0,0,0,0) srgba(255,146,72,1)'
[ $status -eq 0 ] && echo "identify agrees on every picture"
exit $status
