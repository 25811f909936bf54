#!/usr/bin/env bash
# Usage: version.sh PROGRAM VERSION
# PROGRAM --version prints its name and the project's version, and exits 0.
set -uo pipefail
. "$(dirname "$0")/common.sh"
program=$1 version=$2
expected="$(basename "$program") $version"
answer=$(run_without_display "$program" --version)
status=$?
[ $status -eq 0 ] || fail "$program --version exited with $status"
[ "$answer" = "$expected" ] || fail "$program --version printed '$answer', not '$expected'"
passed "$answer"
