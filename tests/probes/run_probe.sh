#!/usr/bin/env bash
# Runs a probe and compares what it prints with the committed answer of the
# real Win32 under Wine.
#   run_probe.sh wine|native <probe> <expected output>
# wine: on the display of the test run, in its Wine prefix; native: on a
# private Xvfb of its own.
set -u
mode=$1
probe=$2
expected=$3
here=$(cd "$(dirname "$0")" && pwd)
if [ "$mode" = wine ]; then
  out=$("$here/../../cmake/wine-run" "$probe" 2>/dev/null | tr -d '\r')
else
  . "$here/../../scripts/xvfb.sh"
  zumpley_start_xvfb || exit 1
  out=$("$probe" 2>&1)
  zumpley_stop_xvfb
fi
if ! diff <(printf '%s\n' "$out") "$expected"; then
  echo "FAIL: the probe's answers (<) differ from the real Win32's (>) above"
  exit 1
fi
echo "the same answers as the real Win32 under Wine"
