#!/usr/bin/env bash
# Usage: end_to_end.sh SOURCE SCRATCH
# The package as a new user makes it and as a fresh Debian 12 installs it,
# in two trees made by debootstrap --variant=minbase bookworm:
# - the builder: the source alone (no build folders), then the README's way,
#   `./scripts/demo.sh` (here with --version, as no display is open) and
#   `cmake --build build/release --target package`, with nothing installed
#   but what the run command installs;
# - the target: apt installs nothing but that package and what it depends on
#   (no recommends); there city-snapshot writes a PNG and a short WebM
#   video, city-export a binary glTF, and the demo opens its window on an X
#   server outside the tree (Xvfb, whose socket folder is bound in) and
#   exits 1 on SIGTERM.
# Needs root (debootstrap, chroot, mounts), a mount namespace and Debian's
# mirror; without one of them it skips and says which.
set -uo pipefail
. "$(dirname "$0")/common.sh"
source_tree=$(realpath "$1") scratch=$2
mirror=${SAMPLE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
jobs=${JOBS:-$(nproc)}
window_title="OpenGL Sample"
watchdog_seconds=180
skip_status=77

skip() {
  echo "SKIPPED: $*"
  checks_done=1
  exit $skip_status
}

# A tree is removed only when nothing is mounted below it.
remove_scratch() {
  if findmnt -rn -o TARGET | grep -qF "$scratch/"; then
    fail "something is still mounted below $scratch; it stays"
  fi
  rm -rf --one-file-system "$scratch"
}

# Runs this script again in a mount namespace of its own, so that every
# mount it makes ends with it, however it ends. Where the root is no mount
# point (a chroot), `/` cannot be made private; the scratch folder is then
# bound onto itself and that bind made private instead, so the namespace's
# copy of it passes no mount on.
run_in_own_namespace() {
  local status unshare_error
  if unshare --mount --propagation private true 2>/dev/null; then
    SAMPLE_CHROOT_NAMESPACE=1 unshare --mount --propagation private -- bash "$0" "$@"
    return
  fi
  unshare_error=$(unshare --mount --propagation unchanged true 2>&1) ||
    skip "no mount namespace: $unshare_error"
  mount --bind "$scratch" "$scratch" && mount --make-private "$scratch" ||
    fail "cannot bind $scratch onto itself and make it private"
  SAMPLE_CHROOT_NAMESPACE=1 unshare --mount --propagation unchanged -- bash "$0" "$@"
  status=$?
  umount "$scratch" || fail "cannot unbind $scratch"
  return $status
}

if [ "${SAMPLE_CHROOT_NAMESPACE:-}" != 1 ]; then
  [ "$(id -u)" -eq 0 ] || skip "needs root (debootstrap, chroot and mounts); run it as root"
  wget -q --spider --timeout=30 --tries=2 "$mirror/dists/bookworm/Release" ||
    skip "no network: cannot reach Debian's mirror $mirror, which debootstrap needs"
  mountpoint -q "$scratch" && umount "$scratch"
  remove_scratch
  mkdir -p "$scratch"
  run_in_own_namespace "$@"
  status=$?
  [ $status -eq 0 ] || exit $status
  remove_scratch
  passed "the package made after the run command installed and ran in a fresh Debian 12"
  exit 0
fi

package_file=opengl-sample_1.0.0_$(dpkg --print-architecture).deb

# A command in a tree, in a clean environment.
in_tree() {
  local root=$1
  shift
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}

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

# A fresh tree of the one debootstrap made, with /proc, /sys and /dev.
fresh_tree() {
  local root=$scratch/$1
  cp -a "$scratch/base" "$root" || fail "cannot copy the fresh tree to $root"
  mount -t proc proc "$root/proc" && mount --rbind /sys "$root/sys" && mount --rbind /dev "$root/dev" ||
    fail "cannot mount /proc, /sys and /dev in $root"
}

echo "debootstrap --variant=minbase bookworm from $mirror"
debootstrap --variant=minbase bookworm "$scratch/base" "$mirror" >"$scratch/debootstrap.log" 2>&1 ||
  fail "debootstrap failed: $(tail -5 "$scratch/debootstrap.log")"

# The builder: the source as a clone has it, then the README's commands.
builder=$scratch/builder
fresh_tree builder
mkdir -p "$builder/src"
tar -C "$source_tree" --exclude=./.git --exclude='./build*' --exclude=node_modules --exclude=./.chroot \
  -cf - . | tar -C "$builder/src" -xf - || fail "cannot copy the source into the builder"
echo "in the builder: ./scripts/demo.sh --version (jobs: $jobs)"
in_tree "$builder" JOBS="$jobs" sh -c 'cd /src && ./scripts/demo.sh --version' >"$scratch/demo-sh.log" 2>&1 ||
  fail "./scripts/demo.sh failed: $(tail -20 "$scratch/demo-sh.log")"
tail -1 "$scratch/demo-sh.log"
echo "in the builder: cmake --build build/release --target package"
in_tree "$builder" sh -c 'cd /src && cmake --build build/release --target package' >"$scratch/package.log" 2>&1 ||
  fail "the package target failed: $(tail -20 "$scratch/package.log")"
deb=$builder/src/build/release/$package_file
[ -f "$deb" ] || fail "the package target made no $package_file: $(tail -5 "$scratch/package.log")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libc6 libavcodec59 libavformat59 libswscale6; do
  grep -qE "(^|, )$library( |,|$)" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
echo "the package depends on: $depends"

target=$scratch/target
fresh_tree target
echo "in the target: apt-get install --no-install-recommends ./$package_file"
cp "$deb" "$target/tmp/" || fail "cannot copy the package into the target"
in_tree "$target" DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "./tmp/$package_file" >"$scratch/apt.log" 2>&1 ||
  fail "apt-get install failed: $(tail -20 "$scratch/apt.log")"
grep -E '^(Setting up|Unpacking) opengl-sample' "$scratch/apt.log"

echo "city-snapshot in the target"
in_tree "$target" city-snapshot --seed 1 --size 64x48 --out /tmp/city.png || fail "city-snapshot exited with $?"
description=$(file -b "$target/tmp/city.png")
[[ $description == "PNG image data, 64 x 48,"* ]] || fail "city-snapshot wrote $description"
echo "city-snapshot wrote $description"

echo "city-snapshot --video in the target"
in_tree "$target" city-snapshot --seed 1 --size 64x48 --seconds 0.5 --video /tmp/city.webm ||
  fail "city-snapshot --video exited with $?"
video=$(file -b "$target/tmp/city.webm")
[[ $video == WebM* ]] || fail "city-snapshot --video wrote $video"
echo "city-snapshot --video wrote $video of $(stat -c %s "$target/tmp/city.webm") bytes"

echo "city-export in the target"
in_tree "$target" city-export --seed 1 --out /tmp/city.glb || fail "city-export exited with $?"
magic=$(head -c 4 "$target/tmp/city.glb")
[ "$magic" = glTF ] || fail "city-export wrote no binary glTF (it starts '$magic')"
echo "city-export wrote a binary glTF of $(stat -c %s "$target/tmp/city.glb") bytes"

# The X server runs outside the tree; the demo reaches it through the socket
# folder, bound into the tree's /tmp.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
at_exit+=('kill "$xvfb" 2>/dev/null')
wait_for "display number from Xvfb" test -s "$scratch/display"
display=:$(cat "$scratch/display")
mkdir -p "$target/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$target/tmp/.X11-unix" ||
  fail "cannot bind the X socket folder into the target"

echo "opengl-sample in the target, on display $display"
# Not through in_tree: the process started in the background is the demo's.
chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$display" \
  opengl-sample >"$scratch/demo.out" 2>"$scratch/demo.err" &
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
