#!/usr/bin/env bash
# Usage: arm64_package.sh DEB SCRATCH
# The cross-built arm64 package: the same files, modes, control fields and
# Depends as the amd64 one (tests/install/package_contents.sh), no lintian
# error and only the documented tags (tests/install/lintian.sh, against
# docs/packaging.md), and on top of that what is arm64's own: the
# architecture field, programs that are arm64 code, and dependencies that
# are Debian's arm64 library packages rather than the cross toolchain's.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tests/install/common.sh"
deb=$1 scratch=$2

bash "$top/tests/install/package_contents.sh" "$deb" "$top/tests/install/package-files.txt" \
  "$scratch/contents" || fail "the package's contents"
bash "$top/tests/install/lintian.sh" "$deb" "$top/docs/packaging.md" || fail "lintian"

architecture=$(dpkg-deb -f "$deb" Architecture)
[ "$architecture" = arm64 ] || fail "Architecture: $architecture"
for program in "$scratch"/contents/usr/bin/*; do
  [[ $(file -b "$program") == "ELF 64-bit LSB pie executable, ARM aarch64,"* ]] ||
    fail "$program is not an arm64 program: $(file -b "$program")"
done
depends=$(dpkg-deb -f "$deb" Depends)
# A name with an architecture ("libc6:amd64") or the cross toolchain's; an
# epoch ("libx11-xcb1 (>= 2:1.8.4)") is a colon before a digit.
if grep -qE -- '-cross([^[:alnum:]-]|$)|[[:alnum:]]:[a-z]' <<<"$depends"; then
  fail "Depends names the cross toolchain or an architecture: $depends"
fi
passed "arm64 package: contents, lintian, architecture, arm64 programs; Depends: $depends"
