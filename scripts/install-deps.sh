#!/usr/bin/env bash
# Installs the Debian packages that are missing for a purpose: "demo" or "test".
# Runs apt-get as root, or through sudo.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
purpose=${1:-demo}

lists=("$here/packages-demo.txt")
[ "$purpose" = test ] && lists+=("$here/packages-test.txt")

wanted=$(grep -h -v -E '^\s*(#|$)' "${lists[@]}")
# A name that an installed package provides counts as installed: some builds
# of nodejs carry npm inside and conflict with Debian's npm package.
provided=$(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
  sed -n 's/^ii *|//p' | tr ',' '\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g')
missing=()
for package in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || grep -qxF "$package" <<<"$provided" ||
    missing+=("$package")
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
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
