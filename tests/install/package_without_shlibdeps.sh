#!/usr/bin/env bash
# Usage: package_without_shlibdeps.sh BUILD OUT
# Where CPack finds no dpkg-shlibdeps (nor file), no package is made: cpack
# fails, its error is the one line that says what to install, and it writes
# no .deb. CMake's own switches hide every program from find_program.
set -uo pipefail
. "$(dirname "$0")/common.sh"
build=$1 out=$2
advice="no dpkg-shlibdeps or file: apt-get install dpkg-dev file"
rm -rf "$out"
log=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" \
  -D CMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=FALSE -D CMAKE_FIND_USE_CMAKE_SYSTEM_PATH=FALSE 2>&1) &&
  fail "cpack made a package without dpkg-shlibdeps: $log"
grep -qxF "  $advice" <<<"$log" || fail "cpack did not say '$advice': $log"
debs=$(find "$out" -name '*.deb' 2>/dev/null)
[ -z "$debs" ] || fail "cpack still wrote $debs"
passed "without dpkg-shlibdeps cpack stops: $advice"
