#!/usr/bin/env bash
# The quick install's configure step: with ZUMPLEY_TESTS=OFF the build holds
# the program and what it installs, and needs neither GoogleTest nor Google
# Benchmark (both are hidden from it here).
#   check_quick_configure.sh <source dir> <scratch dir>
set -u
src=$1
scratch=$2
rm -rf "$scratch"
if ! cmake -S "$src" -B "$scratch" -DZUMPLEY_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
     -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$scratch.log" 2>&1; then
  cat "$scratch.log"; echo "FAIL: configuring with ZUMPLEY_TESTS=OFF failed"; exit 1
fi
targets=$(cmake --build "$scratch" --target help)
status=0
echo "$targets" | grep -qx '\.\.\. zumpley' || { echo "FAIL: no zumpley target"; status=1; }
extra=$(echo "$targets" | grep -E 'test|bench|gtest|zumpley-art|zumpley-trace|zumpley-film' | grep -vx '\.\.\. test')
[ -z "$extra" ] || { echo "FAIL: tests or tools are still built:"; echo "$extra"; status=1; }
# The README's package command runs on this same build.
[ -f "$scratch/CPackConfig.cmake" ] || { echo "FAIL: no CPackConfig.cmake for the README's package command"; status=1; }
if ctest --test-dir "$scratch" -N | grep -q 'Total Tests: [1-9]'; then echo "FAIL: tests are registered"; status=1; fi
rm -rf "$scratch" "$scratch.log"
[ $status -eq 0 ] && echo "the quick configuration builds only the program"
exit $status
