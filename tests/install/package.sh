#!/usr/bin/env bash
# Usage: package.sh BUILD OUT PACKAGE_FILE
# cpack -G DEB makes the package from the build, under the name Debian gives
# it (name_version_architecture.deb).
set -uo pipefail
. "$(dirname "$0")/common.sh"
build=$1 out=$2 package_file=$3
rm -rf "$out"
log=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" 2>&1) || fail "cpack failed: $log"
[ -f "$out/$package_file" ] || fail "cpack made $(ls "$out"/*.deb 2>/dev/null), not $package_file"
passed "made $package_file"
