#!/usr/bin/env bash
# Installs the Debian packages that are missing for a purpose: "demo", "test"
# or "arm64" (the cross build, scripts/cross-arm64.sh, which turns on
# multiarch for arm64 first). Runs apt-get as root, or through sudo.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
purpose=${1:-demo}

lists=("$here/packages-demo.txt")
[ "$purpose" = test ] && lists+=("$here/packages-test.txt")
[ "$purpose" = arm64 ] && lists+=("$here/packages-arm64.txt")

wanted=$(grep -h -v -E '^\s*(#|$)' "${lists[@]}")
# The cross build links the demo's libraries in their arm64 form.
if [ "$purpose" = arm64 ]; then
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

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
if [ "$purpose" = arm64 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${as_root[@]}" dpkg --add-architecture arm64
fi
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
