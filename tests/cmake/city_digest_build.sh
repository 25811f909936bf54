#!/usr/bin/env bash
# Builds the city in memory with its digest printer (city_digest/) in one
# build configuration and checks the golden seeds' digests against
# tests/city/golden_cities.txt, and the pilot's flights over them against
# tests/flight/golden_flights.txt. Usage: city_digest_build.sh CONFIGURATION
# BUILD_DIR, where CONFIGURATION is one of
#   release  the default Release build
#   lto      a whole-program build (CMAKE_INTERPROCEDURAL_OPTIMIZATION)
#   no-pic   without position-independent code
#   debian   Debian's package flags from dpkg-buildflags, as debhelper
#            passes them to CMake, for a package that asks for all the
#            hardening and LTO (as Ubuntu's packages get by default)
#   arm64    cross-built with cmake/aarch64-linux-gnu.cmake and run under
#            qemu-aarch64
# CXX names the native compiler (default: c++). Exits 77 when a tool the
# configuration needs is missing, saying which.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
configuration=$1 build=$2
golden=$top/tests/city/golden_cities.txt

skip() {
  echo "SKIPPED: $configuration city digests: $1"
  exit 77
}
needs() {
  command -v "$1" >/dev/null || skip "$1 is not installed (Debian: $2)"
}

options=(-DCMAKE_BUILD_TYPE=Release)
environment=()
case $configuration in
  release) ;;
  lto) options+=(-DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON) ;;
  no-pic) options+=(-DCMAKE_POSITION_INDEPENDENT_CODE=OFF) ;;
  debian)
    needs dpkg-buildflags dpkg-dev
    export DEB_BUILD_MAINT_OPTIONS="hardening=+all optimize=+lto"
    # debhelper hands CPPFLAGS to CMake inside CXXFLAGS, with build type None.
    environment=(
      "CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
      "LDFLAGS=$(dpkg-buildflags --get LDFLAGS)")
    options=(-DCMAKE_BUILD_TYPE=None) ;;
  arm64)
    needs aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
    needs qemu-aarch64 qemu-user
    options+=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/aarch64-linux-gnu.cmake") ;;
  *)
    echo "city_digest_build.sh: unknown configuration '$configuration'" >&2
    exit 2 ;;
esac
[ "$configuration" = arm64 ] || options+=(-DCMAKE_CXX_COMPILER="${CXX:-c++}")

rm -rf "$build"
env ${environment[@]+"${environment[@]}"} cmake -S "$here/city_digest" -B "$build" "${options[@]}" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j 2 >"$build.build.log" 2>&1 || { cat "$build.build.log"; exit 1; }

mapfile -t emulator <"$build/emulator"
# check_golden PRINTER GOLDEN WHAT: the printer's lines for the seeds of
# GOLDEN against its lines.
check_golden() {
  local printer=$1 golden=$2 what=$3 expected actual seeds
  expected=$(grep -v -E '^\s*(#|$)' "$golden")
  seeds=$(cut -d' ' -f1 <<<"$expected")
  # shellcheck disable=SC2086  # one argument per seed
  actual=$(${emulator[@]+"${emulator[@]}"} "$build/$printer" $seeds)
  if [ "$actual" != "$expected" ]; then
    echo "FAIL: the $configuration build's $what differ from $golden:"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
  fi
  echo "the $configuration build gives the golden $what of seeds" $seeds
}
check_golden print_city_digest "$golden" cities
check_golden print_flight_digest "$top/tests/flight/golden_flights.txt" flights
