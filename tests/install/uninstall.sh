#!/usr/bin/env bash
# Usage: uninstall.sh BUILD SCRATCH
# cmake --install into a prefix that already holds a file of someone else's
# and an empty bin, then `cmake -P BUILD/uninstall.cmake`: every installed
# file is gone, and every folder the install made, but for the prefix's own
# bin, share, share/man and share/doc; what was there before stays.
set -uo pipefail
. "$(dirname "$0")/common.sh"
build=$1 scratch=$2
prefix=$scratch/prefix

rm -rf "$scratch"
mkdir -p "$prefix/bin" "$prefix/share/applications"
echo "not ours" >"$prefix/share/applications/other.desktop"
log=$(cmake --install "$build" --prefix "$prefix" 2>&1) || fail "cmake --install failed: $log"
installed=$(find "$prefix" -type f | wc -l)
[ "$installed" -gt 1 ] || fail "cmake --install installed nothing: $log"
log=$(cmake -P "$build/uninstall.cmake" 2>&1) || fail "uninstall.cmake failed: $log"

left_files=$(cd "$prefix" && find . -type f -o -type l | sort)
report_difference files "$left_files" "./share/applications/other.desktop" "the prefix" "what was there before" ||
  fail "the files left are not what was there before"
left_folders=$(cd "$prefix" && find . -type d | sort)
expected_folders=$(printf '%s\n' . ./bin ./share ./share/applications ./share/doc ./share/man)
report_difference folders "$left_folders" "$expected_folders" "the prefix" "the folders that stay" ||
  fail "the folders left are not the prefix's own and those that were there"
passed "uninstall.cmake removed $((installed - 1)) files and the folders the install made"
