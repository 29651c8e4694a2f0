#!/usr/bin/env bash
# Runs a test program of the Windows build under Wine as an ordinary user
# (uid 65534), in a scratch folder and a Wine prefix of that user's own:
# Wine run by root does not honour the read-only attribute for writes, an
# ordinary user's Wine does. Exits 77 (skipped) when not run by root, who
# alone can become another user.
#   as_another_user.sh [--read-only-folder] <program> [arguments]
# With --read-only-folder the program's own folder belongs to root and that
# user cannot write it, as Program Files; the program is told so through
# ZUMPLEY_READ_ONLY_PROGRAM_FOLDER=1.
set -u
read_only=0
if [ "${1:-}" = --read-only-folder ]; then
  read_only=1
  shift
fi
program=$1
shift
if [ "$(id -u)" != 0 ]; then
  echo "skipped: only root can run the program as another user (this is uid $(id -u))"
  exit 77
fi
scratch=$(mktemp -d /tmp/zumpley-as-user-XXXXXX) || exit 1
trap 'rm -rf "$scratch"' EXIT
chmod 0755 "$scratch"
home="$scratch/home"
folder="$scratch"
[ $read_only -eq 1 ] && folder="$scratch/program"
mkdir -p "$home" "$folder" || exit 1
cp "$program" "$folder/" || exit 1
chown -R 65534:65534 "$scratch"
if [ $read_only -eq 1 ]; then
  chown -R 0:0 "$folder"
  chmod 0755 "$folder"
fi
cd "$folder" || exit 1
as_user() {
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" WINEPREFIX="$home/prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" ZUMPLEY_READ_ONLY_PROGRAM_FOLDER=$read_only "$@"
}
as_user wineboot -i >/dev/null 2>&1
as_user wine "./$(basename "$program")" "$@"
status=$?
as_user wineserver -k 2>/dev/null
exit $status
