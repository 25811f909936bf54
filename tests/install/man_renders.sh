#!/usr/bin/env bash
# Usage: man_renders.sh PAGE
# man renders the page with every warning on, as lintian checks it, and
# groff has nothing to say.
set -uo pipefail
. "$(dirname "$0")/common.sh"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)
status=$?
[ $status -eq 0 ] || fail "man exited with $status on $1"
[ -z "$warnings" ] || fail "man warns on $1: $warnings"
passed "$(basename "$1"): rendered with no warning"
