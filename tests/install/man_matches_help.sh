#!/usr/bin/env bash
# Usage: man_matches_help.sh PROGRAM PAGE
# The options that PROGRAM's --help lists (made from its option table) are
# exactly the tags of its manual page's OPTIONS section, each with the same
# value ("--size WxH"); its exit codes are those of EXIT STATUS; and the
# page says what --help says of F12, the seed's clock, the centre marker and
# where the city is made (offscreen, in memory) in the same words.
set -uo pipefail
. "$(dirname "$0")/common.sh"
program=$1 page=$2

help=$(run_without_display "$program" --help)
status=$?
[ $status -eq 0 ] || fail "$program --help exited with $status: no usage text to compare with the page"

help_tags=$(help_option_tags <<<"$help")
# Exit codes are the numbers that open a clause from the first "exit" on:
# "Exit codes: 1 ...; 2 ...", "exit code 2, ...".
help_codes=$(tr '\n' ' ' <<<"$help" | grep -oiE 'exit.*' |
  grep -oE '(codes?:?|[;,]) *[0-9]+(\+N)?([ .,;)]|$)' | grep -oE '[0-9]+(\+N)?' | sort -u)

# One line, single spaces.
flattened() { tr '\n' ' ' | tr -s ' '; }
# The usage text's prose on those matters, clause by clause (ending in a
# full stop, colon or semicolon): the usage line, the options with their
# indented descriptions and the exit codes aside.
shared_sentences() {
  sed '/^Exit codes/,$d' <<<"$help" | grep -vE '^usage:|^\s+-|^\s{4,}' | flattened |
    grep -oE '[^ .;:]([^.;:]|[.;:][^ ])*[.;:]( |$)' | sed 's/ $//' |
    grep -E 'F12|clock|centre marker|Every K|offscreen|in memory'
}
page_text=$(render_man_page "$page" | flattened)
status=0
while IFS= read -r sentence; do
  [ -z "$sentence" ] && continue
  grep -qF -- "$sentence" <<<"$page_text" || {
    echo "the page does not say, as --help does: $sentence" >&2
    status=1
  }
done <<<"$(shared_sentences)"
report_difference options "$help_tags" "$(man_option_tags "$page")" \
  "$(basename "$program") --help" "the page's OPTIONS" || status=1
report_difference "exit codes" "$help_codes" "$(man_exit_codes "$page")" \
  "$(basename "$program") --help" "the page's EXIT STATUS" || status=1
[ $status -eq 0 ] || fail "$(basename "$page") and --help differ"
passed "$(basename "$page") and --help name the same options, values and exit codes, in the same words"
