#!/usr/bin/env bash
# Runs a test program of the Windows build under Wine as an ordinary user
# (uid 65534), in a scratch folder and a Wine prefix of that user's own:
# Wine run by root does not honour the read-only attribute for writes, an
# ordinary user's Wine does. Exits 77 (skipped) when not run by root, who
# alone can become another user.
set -u
program=$1
shift
if [ "$(id -u)" != 0 ]; then
  echo "skipped: only root can run the program as another user (this is uid $(id -u))"
  exit 77
fi
scratch=$(mktemp -d /tmp/zumpley-as-user-XXXXXX) || exit 1
trap 'rm -rf "$scratch"' EXIT
cp "$program" "$scratch/" || exit 1
chown -R 65534:65534 "$scratch"
chmod 0755 "$scratch"
cd "$scratch" || exit 1
as_user() {
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$scratch" WINEPREFIX="$scratch/prefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
}
as_user wineboot -i >/dev/null 2>&1
as_user wine "./$(basename "$program")" "$@"
status=$?
as_user wineserver -k 2>/dev/null
exit $status
