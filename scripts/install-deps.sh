#!/usr/bin/env bash
# Installs the Debian packages that are missing for a purpose: "demo", "arm64"
# (the cross build, scripts/cross-arm64.sh, which turns on multiarch for
# arm64 first) or "test" (everything the test suite runs, the cross build
# among it). Runs apt-get as root, or through sudo.
#
#   scripts/install-deps.sh [--check] [demo|test|arm64]
#
# --check installs nothing: it names what is missing and exits 1, or exits 0.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=
[ "${1:-}" = --check ] && { check=1; shift; }
purpose=${1:-demo}
case $purpose in
  demo | test | arm64) ;;
  *) echo "install-deps: no purpose '$purpose' (demo, test or arm64)" >&2; exit 2 ;;
esac

lists=("$here/packages-demo.txt")
[ "$purpose" = test ] && lists+=("$here/packages-test.txt")
cross=
[ "$purpose" = test ] || [ "$purpose" = arm64 ] && cross=1
[ -n "$cross" ] && lists+=("$here/packages-arm64.txt")

wanted=$(grep -h -v -E '^\s*(#|$)' "${lists[@]}")
# The cross build links the demo's libraries in their arm64 form.
if [ -n "$cross" ]; then
  wanted+=$'\n'$(grep -E '^lib' "$here/packages-demo.txt" | sed 's/$/:arm64/')
fi
# A name that an installed package provides counts as installed: some builds
# of nodejs carry npm inside and conflict with Debian's npm package.
provided=$(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
  sed -n 's/^ii *|//p' | tr ',' '\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g')
# Installed for this machine's architecture (or for all), or for the one a
# name asks for ("libgl1:arm64"): with multiarch on, one name can have one
# instance per architecture.
native=$(dpkg --print-architecture)
installed() {
  local name=${1%%:*} architecture=$native
  [ "$name" = "$1" ] || architecture=${1#*:}
  dpkg-query -W -f='${db:Status-Abbrev}|${Architecture}\n' "$name" 2>/dev/null |
    grep -qE "^ii *\|($architecture|all)\$"
}
missing=()
for package in $wanted; do
  installed "$package" || grep -qxF "$package" <<<"$provided" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ -n "$check" ]; then
  echo "install-deps: missing for $purpose: ${missing[*]}"
  exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
if [ -n "$cross" ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${as_root[@]}" dpkg --add-architecture arm64
fi
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
