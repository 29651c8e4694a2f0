#!/usr/bin/env bash
# The program's settled functions lie together in the section of its code
# that comes first (.text.zumpley_hot), as shell/hot_code.txt lists them,
# and that list still names the program's functions (else bench/hot-code
# makes it again).
#   check_hot_code.sh <program> <hot_code.txt>
set -u
program=$1
list=$2
fail() { echo "FAIL: $*"; exit 1; }
symbols=$(nm --defined-only --radix=d "$program") || fail "cannot read the symbols of $program"
read -r start size < <(readelf -SW "$program" |
  sed -n 's/^ *\[ *[0-9]*\] \.text\.zumpley_hot  *PROGBITS  *\([0-9a-f]*\) [0-9a-f]* \([0-9a-f]*\) .*/\1 \2/p')
[ -n "${start:-}" ] || fail "$program has no section .text.zumpley_hot: the link did not lay the settled functions out first"
first_code=$(readelf -SW "$program" | awk '$0 ~ /\] \.text / { print $4 }')
[ $((16#$start)) -lt $((16#$first_code)) ] || fail "the settled functions come after the rest of the code"
echo "$symbols" | awk -v list="$list" -v start=$((16#$start)) -v size=$((16#$size)) '
  BEGIN { while ((getline line < list) > 0) { sub(/#.*/, "", line); gsub(/[ \t]/, "", line); if (line != "") want[line] = 1 } }
  ($2 ~ /^[tTwW]$/) && ($3 in want) && !($3 in at) { at[$3] = $1 + 0 }
  END {
    for (n in want) {
      listed++
      if (!(n in at)) continue
      found++
      if (at[n] < start || at[n] >= start + size) { print "FAIL: " n " is not among the settled functions laid out first"; bad = 1 }
    }
    printf "%d of %d listed functions are in the program, all in the first %d bytes of its code\n", found, listed, size
    if (found * 10 < listed * 8) { print "FAIL: shell/hot_code.txt names functions the program no longer has: make it again with bench/hot-code"; exit 1 }
    # About 70 KB of them: two of the 64 KB the kernel maps at a time.
    if (size > 131072) { print "FAIL: the settled functions take " size " bytes, more than two 64 KB windows"; exit 1 }
    exit bad
  }' || exit 1
echo "the settled functions come first"
