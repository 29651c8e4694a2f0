#!/usr/bin/env bash
# Makes the Debian package from the build, lists it, unpacks it into a
# scratch root with dpkg -x, runs its program there, and has lintian check
# it (errors and warnings fail).
#   check_deb.sh <build dir> <scratch dir>
set -u
build=$1
scratch=$2
. "$(dirname "$0")/package_check.sh"
make_package "$build" "$scratch" 'zumpley_*.deb' package
deb=$made

echo "== contents of $(basename "$deb")"
dpkg-deb -c "$deb" | tee "$scratch/contents" | awk '{ print $6 }'
for path in ./usr/bin/zumpley ./usr/share/applications/zumpley.desktop ./usr/share/man/man6/zumpley.6.gz \
            ./usr/share/doc/zumpley/copyright ./usr/share/doc/zumpley/README.md ./usr/share/doc/zumpley/changelog.gz \
            ./usr/share/icons/hicolor/16x16/apps/zumpley.png ./usr/share/icons/hicolor/24x24/apps/zumpley.png \
            ./usr/share/icons/hicolor/32x32/apps/zumpley.png ./usr/share/icons/hicolor/48x48/apps/zumpley.png \
            ./usr/share/icons/hicolor/64x64/apps/zumpley.png ./usr/share/icons/hicolor/128x128/apps/zumpley.png \
            ./usr/share/icons/hicolor/256x256/apps/zumpley.png; do
  awk '{ print $6 }' "$scratch/contents" | grep -qxF "$path" || fail "the package lacks $path"
done
dpkg-deb -f "$deb" Package Version Section Depends Recommends | sed 's/^/  /'
# What the text of the menu and the dialogs needs, which the program loads
# at run time: FreeType and fontconfig, and a font.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libfreetype6 libfontconfig1 libx11-6; do
  echo ", $depends," | grep -qE "[ ,]$library( \(|,)" || fail "the package does not depend on $library: $depends"
done
dpkg-deb -f "$deb" Recommends | grep -q 'fonts-dejavu-core' || fail "the package recommends no font"
# The Wayland backend's run-time libraries, declared from what the program links.
for library in libwayland-client0 libwayland-cursor0 libxkbcommon0; do
  dpkg-deb -f "$deb" Depends | grep -qw "$library" || fail "the package does not depend on $library"
done
# The screen saver's notices come through libXss: the package must bring it.
dpkg-deb -f "$deb" Depends | grep -q 'libxss1' || fail "the package does not depend on libxss1"

root="$scratch/root"
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
version=$("$root/usr/bin/zumpley" --version) || fail "the unpacked program does not run"
[ "$version" = "Zumpley $(dpkg-deb -f "$deb" Version)" ] || fail "the unpacked program says '$version'"
grep -qxF "Exec=/usr/bin/zumpley" "$root/usr/share/applications/zumpley.desktop" ||
  fail "the packaged entry does not start /usr/bin/zumpley"
readelf -S "$root/usr/bin/zumpley" | grep -qE '\.symtab|\.debug_' && fail "the packaged program is not stripped"
# The Wayland backend is a module of its own beside the program's libraries:
# packaged, stripped, and found by the unpacked program (which then gets as
# far as looking for a compositor).
module=$(awk '{ print $6 }' "$scratch/contents" | grep '/zumpley/.*zumpley-wayland\.so$')
[ -n "$module" ] || fail "the package lacks the Wayland backend (zumpley-wayland.so)"
if [ -n "$module" ]; then
  readelf -S "$root/$module" | grep -qE '\.symtab|\.debug_' && fail "the packaged Wayland backend is not stripped"
  said=$(env -i ZUMPLEY_BACKEND=wayland WAYLAND_DISPLAY=zumpley-none XDG_RUNTIME_DIR="$scratch" \
         "$root/usr/bin/zumpley" 2>&1)
  echo "$said" | grep -q 'no Wayland compositor answers' ||
    fail "the unpacked program does not load its Wayland backend: $said"
fi

if command -v lintian >/dev/null; then
  echo "== lintian"
  lintian --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"
else
  fail "lintian is not installed (scripts/deps.sh installs it)"
fi
rm -rf "$scratch"
[ $status -eq 0 ] && echo "the Debian package installs and runs"
exit $status
