#!/usr/bin/env bash
# Usage: cross_arm64.sh SOURCE SCRATCH AMD64_DEB
# The README's arm64 path, as a user runs it: scripts/cross-arm64.sh
# --no-pictures cross-builds the project and its package in SCRATCH and
# checks the package (tests/cmake/arm64_package.sh). Then the package's
# icons, drawn by the arm64 city-snapshot under qemu-aarch64, are the same
# bytes as those of this machine's package. Skips where the cross build's
# packages are missing (scripts/install-deps.sh test installs them).
set -uo pipefail
. "$(dirname "$0")/common.sh"
source_tree=$1 scratch=$2 amd64_deb=$3

rm -rf "$scratch" && mkdir -p "$scratch"
bash "$source_tree/scripts/cross-arm64.sh" --no-pictures --installed --build "$scratch/build"
status=$?
if [ $status -eq 77 ]; then
  checks_done=1
  exit 77
fi
[ $status -eq 0 ] || fail "scripts/cross-arm64.sh --no-pictures exited with $status"

arm64_deb=$scratch/build/package/opengl-sample_1.0.0_arm64.deb
dpkg-deb -x "$arm64_deb" "$scratch/arm64" && dpkg-deb -x "$amd64_deb" "$scratch/amd64" ||
  fail "cannot unpack the packages"
icons=$(cd "$scratch/amd64" && find usr/share/icons -name '*.png' | sort)
[ -n "$icons" ] || fail "the amd64 package has no icons"
for icon in $icons; do
  cmp -s "$scratch/amd64/$icon" "$scratch/arm64/$icon" || fail "the arm64 package's $icon differs from amd64's"
done
rm -rf "$scratch"
passed "the arm64 package made by scripts/cross-arm64.sh passes its checks; its $(wc -w <<<"$icons") icons are amd64's bytes"
