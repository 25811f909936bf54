#!/usr/bin/env bash
# Rewrites the recorded digests that pin seeds to their cities
# (tests/city/golden_cities.txt), from the city this tree now generates.
# Run it only when a city is meant to change, and say in the commit message
# why it changed: the golden test exists to catch the change nobody meant.
#
# usage: tools/golden/regenerate.sh [BUILD_DIR]   (default: build/golden)
# JOBS=N caps the build's parallel jobs (default: the number of cores).
# Prints the lines that changed (diff, not git: a tarball has no history).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build/golden}
golden=$top/tests/city/golden_cities.txt
seeds=$(grep -v -E '^\s*(#|$)' "$golden" | awk '{print $1}')

cmake -S "$top" -B "$build" -DSAMPLE_TESTS=ON -DSAMPLE_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target print_city_digest >/dev/null
printer=$(find "$build" -name print_city_digest -type f -perm -u+x | head -n 1)

{
  grep -E '^#' "$golden"
  # shellcheck disable=SC2086
  "$printer" $seeds
} >"$golden.new"
if diff -u "$golden" "$golden.new"; then
  echo "regenerate: the digests are unchanged"
fi
mv "$golden.new" "$golden"
