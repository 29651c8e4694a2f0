# The Debian packages Zumpley needs to build and test, and one function that
# installs the missing ones (as root) or prints the apt-get line to run.
ZUMPLEY_PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libx11-dev libxext-dev libxrandr-dev libxss-dev libxtst-dev libxfixes-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-liberation
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb x11-utils xdotool imagemagick valgrind
  lintian desktop-file-utils dpkg-dev unzip
  openbox picom xcompmgr weston xwayland x11-xserver-utils strace wmctrl xterm
  clang-14 libclang-rt-14-dev
)
# The clipboard tests' other X program.
ZUMPLEY_PACKAGES+=(xclip)
# The same on Wayland: wl-copy and wl-paste.
ZUMPLEY_PACKAGES+=(wl-clipboard)
# The autostart entry launched as a session launches it (gio), and a
# program that takes Zumpley's class and title for --quit to leave alone.
ZUMPLEY_PACKAGES+=(libglib2.0-bin xterm)
# The Wayland backend: the client libraries, the protocol files its code is
# generated from at build time, and the compositor and screenshots of its tests.
ZUMPLEY_PACKAGES+=(libwayland-dev libxkbcommon-dev wayland-protocols librust-wayland-protocols-dev sway grim)
# The Wayland tests (tests/wayland) and bench/compare-wayland: a headless sway
# and Weston, grim, foot, the protocol files wayland-scanner reads, xkbcommon
# and its keymaps, setpriv to run the compositors as an unprivileged user.
ZUMPLEY_PACKAGES+=(foot libwayland-bin xkb-data util-linux)
# scripts/format (the house style of .clang-format).
ZUMPLEY_PACKAGES+=(clang-format)

zumpley_install_missing() {
  local missing=() p
  for p in "${ZUMPLEY_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
      echo "Could not install ${missing[*]}: see the apt-get messages above." >&2; return 1; }
  else
    echo "Some packages Zumpley needs are missing. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
