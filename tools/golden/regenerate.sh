#!/usr/bin/env bash
# Rewrites the recorded digests that pin seeds to their cities
# (tests/city/golden_cities.txt), from the city this tree now generates;
# with --flights, those that pin seeds to the pilot's flights
# (tests/flight/golden_flights.txt) instead.
# Run it only when a city (or a flight) is meant to change, and say in the
# commit message why it changed: the golden tests exist to catch the change
# nobody meant.
#
# usage: tools/golden/regenerate.sh [--flights] [BUILD_DIR]   (default: build/golden)
# JOBS=N caps the build's parallel jobs (default: the number of cores).
# Prints the lines that changed (diff, not git: a tarball has no history).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
golden=$top/tests/city/golden_cities.txt
printer_target=print_city_digest
if [ "${1:-}" = --flights ]; then
  golden=$top/tests/flight/golden_flights.txt
  printer_target=print_flight_digest
  shift
fi
build=${1:-$top/build/golden}
seeds=$(grep -v -E '^\s*(#|$)' "$golden" | awk '{print $1}')

cmake -S "$top" -B "$build" -DSAMPLE_TESTS=ON -DSAMPLE_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "$printer_target" >/dev/null
# The printer of this tree's build, not one of the other builds tests/cmake
# keeps below it (they may be older).
printer=$(find "$build" -path "$build/tests/cmake" -prune -o -name "$printer_target" -type f \
  -perm -u+x -print | head -n 1)

{
  grep -E '^#' "$golden"
  # shellcheck disable=SC2086
  "$printer" $seeds
} >"$golden.new"
if diff -u "$golden" "$golden.new"; then
  echo "regenerate: the digests are unchanged"
fi
mv "$golden.new" "$golden"
