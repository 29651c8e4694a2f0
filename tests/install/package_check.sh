# What the package checks share (sourced by them): a failure noted without
# stopping the check, and a package made by cpack in a fresh scratch folder.
status=0
fail() { echo "FAIL: $*"; status=1; }

# make_package BUILD SCRATCH PATTERN WHAT: empties SCRATCH, has cpack make
# BUILD's package there and sets $made to the file that matches PATTERN;
# the check stops when cpack fails or made no such file ("no WHAT made").
make_package() {
  rm -rf "$2"
  mkdir -p "$2"
  cpack --config "$1/CPackConfig.cmake" -B "$2" >"$2/cpack.log" 2>&1 ||
    { cat "$2/cpack.log"; echo "FAIL: cpack failed"; exit 1; }
  made=$(ls "$2"/$3 2>/dev/null | head -n 1)
  [ -n "$made" ] || { echo "FAIL: no $4 made"; exit 1; }
}
