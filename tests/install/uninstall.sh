#!/usr/bin/env bash
# Usage: uninstall.sh BUILD
# cmake --install and `cmake -P BUILD/uninstall.cmake`, as a user runs them:
# - into a prefix that already holds a file of someone else's: every
#   installed file is gone, and every folder the install made, but for the
#   prefix's own bin, share, share/man and share/doc; what was there stays;
# - with nothing installed: it says so, and fails;
# - one build folder installed into two prefixes: asked without PREFIX it
#   names both; each is removed by its PREFIX, the other left whole; a
#   prefix removed already, or whose files are gone, is said to be so.
# The prefixes are folders of the test's own, outside the build folder (an
# install inside it is a staging, not recorded).
set -uo pipefail
. "$(dirname "$0")/common.sh"
build=$1
scratch=$(mktemp -d) || fail "no scratch folder"
at_exit+=('rm -rf "$scratch"')
uninstall=$build/uninstall.cmake

install_into() {
  local log
  log=$(cmake --install "$build" --prefix "$1" 2>&1) || fail "cmake --install --prefix $1 failed: $log"
  # Should the test end early, its install is not left recorded in the build.
  at_exit+=("cmake -DPREFIX='$1' -P '$uninstall' >/dev/null 2>&1")
}
files_in() { (cd "$1" && find . -type f -o -type l | sort); }
# Runs uninstall.cmake with ARGS; it must fail, saying TEXT.
fails_saying() {
  local text=$1 log
  shift
  if log=$(cmake "$@" -P "$uninstall" 2>&1); then fail "uninstall.cmake $* succeeded: $log"; fi
  log=$(tr -s ' \n' '  ' <<<"$log")
  [[ $log == *"$text"* ]] || fail "uninstall.cmake $* did not say \"$text\": $log"
}

# One install, removed without naming it.
prefix=$scratch/prefix
mkdir -p "$prefix/bin" "$prefix/share/applications"
echo "not ours" >"$prefix/share/applications/other.desktop"
install_into "$prefix"
installed=$(files_in "$prefix" | wc -l)
[ "$installed" -gt 1 ] || fail "cmake --install installed nothing"
log=$(cmake -P "$uninstall" 2>&1) || fail "uninstall.cmake failed: $log"
report_difference files "$(files_in "$prefix")" "./share/applications/other.desktop" "the prefix" \
  "what was there before" || fail "the files left are not what was there before"
left_folders=$(cd "$prefix" && find . -type d | sort)
expected_folders=$(printf '%s\n' . ./bin ./share ./share/applications ./share/doc ./share/man)
report_difference folders "$left_folders" "$expected_folders" "the prefix" "the folders that stay" ||
  fail "the folders left are not the prefix's own and those that were there"

fails_saying "nothing to remove: this build is not installed anywhere"

# Two prefixes from one build folder.
first=$scratch/first second=$scratch/second
install_into "$first"
install_into "$second"
fails_saying "this build is installed in 2 places" 
fails_saying "$first" 
fails_saying "$second"
log=$(cmake -DPREFIX="$first" -P "$uninstall" 2>&1) || fail "uninstall.cmake -DPREFIX=$first failed: $log"
[ -z "$(cd "$first" && find . -type f)" ] || fail "files are left in $first: $(files_in "$first")"
[ "$(files_in "$second" | wc -l)" -eq "$((installed - 1))" ] || fail "removing $first took files from $second"
fails_saying "nothing to remove in $first: this build is not installed there, but in $second" -DPREFIX="$first"
rm -rf "$second/bin"
log=$(cmake -DPREFIX="$second" -P "$uninstall" 2>&1) || fail "uninstall.cmake -DPREFIX=$second failed: $log"
[ -z "$(cd "$second" && find . -type f)" ] || fail "files are left in $second: $(files_in "$second")"
fails_saying "nothing to remove in $second: this build is not installed anywhere" -DPREFIX="$second"

# Every file gone before the uninstall.
install_into "$first"
find "$first" -type f -delete
fails_saying "nothing to remove in $first: the $((installed - 1)) files this build installed there are gone already"
passed "uninstall.cmake removed the $((installed - 1)) files of each install, and said when there was nothing to remove"
