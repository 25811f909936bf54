#!/usr/bin/env bash
# Usage: package_contents.sh DEB EXPECTED_LIST SCRATCH
# The package holds exactly the listed folders and files, with their modes,
# all owned by root; its control fields are Debian's; its programs are
# stripped.
set -uo pipefail
. "$(dirname "$0")/common.sh"
deb=$1 expected=$2 scratch=$3

contents=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $NF }')
report_difference entries "$contents" "$(cat "$expected")" "the package" "$expected" ||
  fail "the package's contents differ from the list"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = opengl-sample ] || fail "Package: $(field Package)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
name_and_address='^[^<]+ <[^@<>]+@[^<>]+>$'
[[ $(field Maintainer) =~ $name_and_address ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -gt 3 ] || fail "the description has no long part"
# The Mesa drivers that nothing links, and what dpkg-shlibdeps found in the
# binaries (SDL, for one).
depends=$(field Depends | tr ',' '\n' | sed -E 's/^ *//; s/ .*//')
for package in libgl1 libegl1 libgl1-mesa-dri libegl-mesa0 libglx-mesa0 libsdl2-2.0-0 libc6; do
  grep -qxF "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done

rm -rf "$scratch" && mkdir -p "$scratch" && dpkg-deb -x "$deb" "$scratch"
for program in "$scratch"/usr/bin/*; do
  [[ $(file -b "$program") == *", stripped" ]] || fail "$program is not stripped: $(file -b "$program")"
done
passed "contents, control fields and stripped programs as expected"
