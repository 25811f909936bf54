#!/usr/bin/env bash
# Usage: lintian.sh DEB DOCUMENT
# lintian finds no error in the package, and every warning or note it still
# gives is one that DOCUMENT's table lists with its reason, and no other.
set -uo pipefail
. "$(dirname "$0")/common.sh"
deb=$1 document=$2

# lintian leaves its databases (mldbm-elf-*) in the temporary folder: it
# gets one of its own, removed with everything in it.
lintian_tmp=$(mktemp -d "${TMPDIR:-/tmp}/lintian.XXXXXX") || fail "no temporary folder for lintian"
at_exit+=('rm -rf "$lintian_tmp"')
report=$(TMPDIR=$lintian_tmp lintian --display-info "$deb" 2>/dev/null)
echo "$report"
errors=$(grep -E '^E: ' <<<"$report")
[ -z "$errors" ] || fail "lintian reports errors"
given=$(sed -nE 's/^[WIPX]: [^ ]+: ([a-z0-9-]+).*/\1/p' <<<"$report" | sort -u)
listed=$(sed -nE 's/^\| `([a-z0-9-]+)` \|.*/\1/p' "$document" | sort -u)
report_difference "lintian tags" "$given" "$listed" "lintian's report" "$document" ||
  fail "lintian's remaining tags and $document differ"
passed "no lintian error; every remaining tag is listed in $(basename "$document")"
