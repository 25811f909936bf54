#!/usr/bin/env bash
# Builds a git revision of this repository into a directory, from a
# temporary worktree that is removed afterwards, so that compare.sh can
# hold a later build against any earlier commit.
#
#   tools/unchanged/build-revision.sh REV DIR
#
# REV is anything git rev-parse takes (a commit, a branch, HEAD~3). The
# build type is RelWithDebInfo (BUILD_TYPE=Release to change it); tests and
# benchmarks are left out. JOBS sets the build's parallelism (default 8).
set -euo pipefail

usage() { sed -n '2,10s/^# \{0,1\}//p' "$0"; }
case "${1:-}" in -h | --help) usage; exit 0 ;; esac
[ $# -eq 2 ] || { usage >&2; exit 2; }

rev=$1
out=$2
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse --verify "$rev^{commit}")
# A build left from another tree could leave binaries where find would see them.
if [ -d "$out" ] && [ -n "$(ls -A "$out")" ]; then
  echo "build-revision: $out is not empty" >&2
  exit 2
fi

source_tree=$(mktemp -d /tmp/unchanged-source.XXXXXX)
cleanup() {
  git -C "$repo" worktree remove --force "$source_tree" 2>/dev/null || true
  rm -rf "$source_tree"
  git -C "$repo" worktree prune
}
trap cleanup EXIT

git -C "$repo" worktree add --detach --quiet "$source_tree" "$commit"
cmake -S "$source_tree" -B "$out" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DSAMPLE_TESTS=OFF -DSAMPLE_BENCH=OFF >/dev/null
cmake --build "$out" -j "${JOBS:-8}" >/dev/null
# The source tree goes with the trap; the revision stays on record.
echo "$commit" >"$out/unchanged-revision.txt"
echo "built $commit into $out"
