#!/usr/bin/env bash
# Cross-builds the whole project for arm64 on an amd64 (or other) Debian 12
# and makes its Debian package, from a fresh machine:
#
#   scripts/cross-arm64.sh [--no-pictures] [--installed] [--build FOLDER]
#
# Installs what is missing (multiarch arm64 and the :arm64 development
# packages, scripts/packages-arm64.txt; with --installed it installs nothing
# and, where something is missing, says what in a line "SKIPPED: ..." and
# exits 77, as a test does), builds in build/arm64 (or FOLDER) with
# cmake/aarch64-linux-gnu.cmake (the icons drawn by the arm64 city-snapshot
# under qemu-aarch64), and makes build/arm64/package/opengl-sample_1.0.0_arm64.deb
# with CPack, its dependencies from dpkg-shlibdeps. Then checks the package
# (lintian, contents, architecture, dependencies), and, unless
# --no-pictures, compares the arm64 tools' outputs for the golden seeds with
# this machine's (a native build of the tools in build/arm64-native).
# JOBS=N caps the build's jobs. Exits 1 when a check fails. Under 2 minutes
# without the pictures, 9 with them, on a loaded 15-core machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
pictures=1 installed= build=$top/build/arm64
usage() {
  echo "usage: scripts/cross-arm64.sh [--no-pictures] [--installed] [--build FOLDER]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case $1 in
    --no-pictures) pictures= ;;
    --installed) installed=1 ;;
    --build) [ $# -ge 2 ] || usage; build=$(realpath -m "$2"); shift ;;
    *) usage ;;
  esac
  shift
done
native=$build-native

step() { echo "== cross-arm64: $* ($(date -u +%T))"; }

if [ -n "$installed" ]; then
  missing=$("$top/scripts/install-deps.sh" --check arm64) || { echo "SKIPPED: $missing"; exit 77; }
else
  step "installing what is missing"
  "$top/scripts/install-deps.sh" arm64
fi

step "building for arm64 in $build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/aarch64-linux-gnu.cmake"
cmake --build "$build" -j "$jobs"

step "packaging"
# dpkg-shlibdeps looks the libraries up for the package's architecture.
(cd "$build" && DEB_HOST_ARCH=arm64 cpack -G DEB -B "$build/package")
deb=$build/package/opengl-sample_1.0.0_arm64.deb
[ -f "$deb" ] || { echo "cross-arm64: cpack made no $deb" >&2; exit 1; }

step "checking the package"
bash "$top/tests/cmake/arm64_package.sh" "$deb" "$build/package-check"

if [ -n "$pictures" ]; then
  step "building this machine's tools in $native"
  cmake -S "$top" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$native" -j "$jobs" --target city-snapshot city-export
  step "comparing the arm64 tools' outputs with this machine's"
  bash "$top/tests/cmake/arm64_pictures.sh" "$build" "$native" "$build/pictures"
fi
step "done: $deb"
