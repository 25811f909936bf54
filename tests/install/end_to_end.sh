#!/usr/bin/env bash
# Usage: end_to_end.sh DEB SCRATCH
# In a fresh Debian 12 (debootstrap --variant=minbase bookworm) where apt
# installs nothing but the package and what it depends on (no recommends):
# the demo opens its window on an X server outside the tree (Xvfb, whose
# socket folder is bound in), exits 1 on SIGTERM, and city-snapshot writes a
# PNG. Needs root (debootstrap, chroot, mounts) and Debian's mirror.
set -uo pipefail
. "$(dirname "$0")/common.sh"
deb=$(realpath "$1") scratch=$2
root=$scratch/root
mirror=${SAMPLE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
window_title="OpenGL Sample"
watchdog_seconds=180
skip_status=77

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: this test needs root (debootstrap, chroot and mounts); run it as root" >&2
  exit $skip_status
fi

# A tree is removed only when nothing is mounted below it.
remove_scratch() {
  if findmnt -rn -o TARGET | grep -qF "$scratch/"; then
    fail "something is still mounted below $scratch; it stays"
  fi
  rm -rf --one-file-system "$scratch"
}

# Every mount is made in a private mount namespace, so all of them end with
# it, however the test ends. The tree of a failed run stays for a look until
# the next run.
if [ "${SAMPLE_CHROOT_NAMESPACE:-}" != 1 ]; then
  remove_scratch
  mkdir -p "$scratch"
  SAMPLE_CHROOT_NAMESPACE=1 unshare --mount --propagation private -- bash "$0" "$@"
  status=$?
  [ $status -eq 0 ] || exit $status
  remove_scratch
  passed "the package installed and ran in a fresh Debian 12"
  exit 0
fi

# A command in the tree, in a clean environment. An array, not a function, so
# that a command started in the background is the process itself.
in_tree=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8)

# Polls COMMAND once a second until it succeeds; fails after the watchdog.
wait_for() {
  local what=$1 second
  shift
  for ((second = 0; second < watchdog_seconds; second++)); do
    "$@" && return 0
    sleep 1
  done
  fail "no $what after $watchdog_seconds s"
}

echo "debootstrap --variant=minbase bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$scratch/debootstrap.log" 2>&1 ||
  fail "debootstrap failed: $(tail -5 "$scratch/debootstrap.log")"
mount -t proc proc "$root/proc" && mount --rbind /sys "$root/sys" && mount --rbind /dev "$root/dev" ||
  fail "cannot mount /proc, /sys and /dev in the tree"

echo "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/" || fail "cannot copy the package into the tree"
"${in_tree[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "./tmp/$(basename "$deb")" >"$scratch/apt.log" 2>&1 ||
  fail "apt-get install failed: $(tail -20 "$scratch/apt.log")"
grep -E '^(Setting up|Unpacking) opengl-sample' "$scratch/apt.log"

echo "city-snapshot in the tree"
"${in_tree[@]}" city-snapshot --seed 1 --size 64x48 --out /tmp/city.png || fail "city-snapshot exited with $?"
description=$(file -b "$root/tmp/city.png")
[[ $description == "PNG image data, 64 x 48,"* ]] || fail "city-snapshot wrote $description"
echo "city-snapshot wrote $description"

# The X server runs outside the tree; the demo reaches it through the socket
# folder, bound into the tree's /tmp.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
at_exit+=('kill "$xvfb" 2>/dev/null')
wait_for "display number from Xvfb" test -s "$scratch/display"
display=:$(cat "$scratch/display")
mkdir -p "$root/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" ||
  fail "cannot bind the X socket folder into the tree"

echo "opengl-sample in the tree, on display $display"
"${in_tree[@]}" DISPLAY="$display" opengl-sample >"$scratch/demo.out" 2>"$scratch/demo.err" &
demo=$!
# A child that has ended stays a zombie until waited for.
demo_runs() { grep -qs '^State:[[:space:]]*[^Z]' "/proc/$demo/status"; }
window_is_viewable() {
  demo_runs || fail "the demo ended before its window showed: $(cat "$scratch/demo.err")"
  xwininfo -display "$display" -name "$window_title" 2>/dev/null | grep -q 'Map State: IsViewable'
}
wait_for "viewable window titled \"$window_title\"" window_is_viewable
echo "the window \"$window_title\" is viewable"

kill -TERM "$demo"
demo_ended() { ! demo_runs; }
wait_for "end of the demo after SIGTERM" demo_ended
wait "$demo"
status=$?
[ $status -eq 1 ] || fail "the demo exited with $status after SIGTERM, not 1: $(cat "$scratch/demo.err")"
passed "the demo exited with 1 after SIGTERM"
