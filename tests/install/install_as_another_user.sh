#!/usr/bin/env bash
# Usage: install_as_another_user.sh BUILD
# A build folder made by root, installed by a user into a prefix of their
# own (cmake --install BUILD --prefix ~/.local): the install cannot be
# recorded in the folder, so nothing is installed, and the one line says
# what to do, instead of every file in place and then CMake's
# "install_manifest.txt: Permission denied". Needs root, to be the other
# user (nobody) and to own the build; skips otherwise.
set -uo pipefail
. "$(dirname "$0")/common.sh"
build=$1
user=65534

skip() {
  echo "SKIPPED: $*"
  checks_done=1
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "needs root, to install as another user"
[ "$(stat -c %u "$build")" -eq 0 ] || skip "the build folder is not root's"
as_user() { setpriv --reuid=$user --regid=$user --clear-groups env HOME=/nonexistent "$@"; }
as_user test -r "$build/cmake_install.cmake" ||
  skip "user $user cannot read $build (a folder above it is closed to others)"
as_user test -w "$build" && skip "user $user can write to $build"

prefix=$(mktemp -d) || fail "no scratch folder"
at_exit+=('rm -rf "$prefix"')
chown $user:$user "$prefix"
if log=$(as_user cmake --install "$build" --prefix "$prefix" 2>&1); then
  fail "the install as user $user succeeded: $log"
fi
log=$(tr -s ' \n' '  ' <<<"$log")
expected="cannot record the install in $build, which is another user's: nothing was installed. Install as the folder's owner (sudo cmake --install $build), or build a folder of your own and install that."
[[ $log == *"$expected"* ]] || fail "not the line that says what to do: $log"
[[ $log != *"install_manifest.txt"* ]] || fail "CMake's own failure came too: $log"
[ -z "$(find "$prefix" -mindepth 1)" ] || fail "files were installed: $(find "$prefix" -mindepth 1)"
passed "installed as user $user, the root-built folder says what to do and installs nothing"
