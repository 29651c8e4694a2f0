#!/usr/bin/env bash
# The program's settled functions lie together at the start of its code, as
# shell/hot_code.txt lists them, and that list still names the program's
# functions (else bench/hot-code makes it again).
#   check_hot_code.sh <program> <hot_code.txt>
set -u
program=$1
list=$2
fail() { echo "FAIL: $*"; exit 1; }
symbols=$(nm --defined-only --radix=d "$program") || fail "cannot read the symbols of $program"
text_start=$(readelf -SW "$program" | sed -n 's/^ *\[ *[0-9]*\] \.text  *PROGBITS  *\([0-9a-f]*\) .*/\1/p')
[ -n "$text_start" ] || fail "$program has no .text"
text_start=$((16#$text_start))
echo "$symbols" | awk -v list="$list" -v start="$text_start" '
  BEGIN { while ((getline line < list) > 0) { sub(/#.*/, "", line); gsub(/[ \t]/, "", line); if (line != "") want[line] = 1 } }
  ($2 ~ /^[tTwW]$/) && ($3 in want) && !($3 in at) { at[$3] = $1 + 0 }
  END {
    for (n in want) { listed++; if (n in at) { found++; if (at[n] - start > last) { last = at[n] - start; lastname = n } } }
    printf "%d of %d listed functions are in the program; the last of them starts %d bytes into the code (%s)\n", found, listed, last, lastname
    if (found * 10 < listed * 8) { print "FAIL: shell/hot_code.txt names functions the program no longer has: make it again with bench/hot-code"; exit 1 }
    # About 70 KB of them: all within the first 128 KB, two of the pages the kernel maps at a time.
    if (last > 131072) { print "FAIL: the listed functions are not laid out first (is lld installed? scripts/deps.sh installs it)"; exit 1 }
  }' || exit 1
echo "the settled functions come first"
