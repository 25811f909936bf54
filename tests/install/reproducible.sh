#!/usr/bin/env bash
# Usage: reproducible.sh SOURCE DEB SCRATCH BUILD_TYPE [CMAKE_OPTION...]
# The same source gives the same package, byte for byte, from another
# folder: the project is built again in SCRATCH/build (configured as the
# build that made DEB: its build type and compilers, the tests left out),
# packaged, and the two packages compared. Every time stamp in them is
# SOURCE_DATE_EPOCH, or where none is set the date of the changelog's
# latest entry. On a difference, the members and files that differ.
set -uo pipefail
. "$(dirname "$0")/common.sh"
source_tree=$1 deb=$2 scratch=$3 build_type=$4
shift 4
jobs=${JOBS:-$(nproc)}

rm -rf "$scratch" && mkdir -p "$scratch"
build=$scratch/build
cmake -S "$source_tree" -B "$build" -DCMAKE_BUILD_TYPE="$build_type" "$@" >"$scratch/configure.log" 2>&1 ||
  fail "configure failed: $(tail -20 "$scratch/configure.log")"
cmake --build "$build" -j "$jobs" >"$scratch/build.log" 2>&1 || fail "build failed: $(tail -20 "$scratch/build.log")"
(cd "$build" && cpack -G DEB -B "$scratch/package") >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -20 "$scratch/cpack.log")"
again=$scratch/package/$(basename "$deb")
[ -f "$again" ] || fail "cpack made no $(basename "$deb"): $(ls "$scratch/package")"

if ! cmp -s "$deb" "$again"; then
  echo "$deb and $again differ:" >&2
  for member in debian-binary control.tar.gz data.tar.gz; do
    cmp -s <(ar p "$deb" "$member") <(ar p "$again" "$member") || echo "  member $member" >&2
  done
  dpkg-deb -R "$deb" "$scratch/first" && dpkg-deb -R "$again" "$scratch/second" &&
    diff -rq "$scratch/first" "$scratch/second" >&2
  diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again") >&2
  fail "two builds of the same source made different packages"
fi

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  entry_date=$(sed -nE 's/^ -- .*>  (.*)$/\1/p' "$source_tree/packaging/debian/changelog" | head -1)
  expected=$(date -u -d "$entry_date" '+%Y-%m-%d %H:%M')
  stamps=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv | awk '{ print $4, $5 }' | sort -u)
  [ "$stamps" = "$expected" ] || fail "the files' time stamps are not the changelog's $expected: $stamps"
fi
rm -rf "$scratch"
passed "built again in another folder, the package is the same bytes ($(stat -c %s "$deb") bytes)"
