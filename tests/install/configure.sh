#!/usr/bin/env bash
# Usage: configure.sh SOURCE SCRATCH without-tools|without-googletest
# A contributor's configure, not the test command's:
# - without-tools (-DSAMPLE_TOOLS=OFF): `cmake --install` would still put the
#   demo, its manual page and its licence in place, and nothing of the tools
#   or the package (the icon is drawn by city-snapshot); read from the
#   install rules CMake generates, so nothing need be built;
# - without-googletest (-DSAMPLE_TESTS=ON where find_package finds no
#   GoogleTest): the configure stops on one line naming Debian's packages.
set -uo pipefail
. "$(dirname "$0")/common.sh"
source_tree=$1 scratch=$2 mode=$3

rm -rf "$scratch" && mkdir -p "$scratch"
case $mode in
  without-tools)
    cmake -S "$source_tree" -B "$scratch" -DSAMPLE_TOOLS=OFF >"$scratch.log" 2>&1 ||
      fail "the configure without the tools failed: $(tail -20 "$scratch.log")"
    installed=$(find "$scratch" -name cmake_install.cmake -exec sed -nE 's/.* FILES "([^"]*)".*/\1/p' {} + |
      xargs -n1 basename | sort)
    report_difference "installed files" "$installed" "$(printf '%s\n' copyright opengl-sample opengl-sample.6.gz)" \
      "the install rules" "the demo's own files" || fail "without the tools, the install is not the demo's"
    [ ! -e "$scratch/CPackConfig.cmake" ] || fail "without the tools (and so the icon), a package is configured"
    passed "without the tools, cmake --install puts the demo, its page and its licence in place" ;;
  without-googletest)
    if cmake -S "$source_tree" -B "$scratch" -DSAMPLE_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
      >"$scratch.log" 2>&1; then
      fail "the configure went on without GoogleTest"
    fi
    expected="GTest was not found (Debian: libgtest-dev libgmock-dev)"
    grep -qxF "  $expected" "$scratch.log" || fail "no line naming the packages: $(grep -A3 'CMake Error' "$scratch.log")"
    [ "$(grep -c 'CMake Error' "$scratch.log")" -eq 1 ] || fail "more than the one error: $(cat "$scratch.log")"
    passed "without GoogleTest the configure says: $expected" ;;
  *) fail "no mode '$mode'" ;;
esac
rm -rf "$scratch" "$scratch.log"
