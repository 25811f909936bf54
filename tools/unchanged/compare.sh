#!/usr/bin/env bash
# Proves that a change left the demo's GL calls and the tools' outputs as
# they were: records two builds with record.sh and compares the recordings.
#
#   tools/unchanged/compare.sh BASE_BUILD_DIR NEW_BUILD_DIR [OUT_DIR]
#   tools/unchanged/compare.sh --recorded BASE_OUT_DIR NEW_BUILD_DIR [OUT_DIR]
#
# The second form reuses a baseline recorded once by record.sh (with the
# launch seconds and frame count it was recorded with). The recordings go
# to OUT_DIR/base and OUT_DIR/new, or to a temporary folder that is removed.
# Prints, for each launch second and each tool output, "identical" or
# "DIFFERS" (with the start of the diff for the GL calls); exits 0 only
# when everything is identical. DIFF_LINES (default 40) sets how much of a
# GL diff is shown. Build an older commit with build-revision.sh to compare
# against it.
set -euo pipefail

usage() { sed -n '2,15s/^# \{0,1\}//p' "$0"; }
case "${1:-}" in -h | --help) usage; exit 0 ;; esac

here=$(cd "$(dirname "$0")" && pwd)
base_recording=
[ "${1:-}" != --recorded ] || { base_recording=${2:-}; shift; }
case $# in 2 | 3) ;; *) usage >&2; exit 2 ;; esac
if [ -n "$base_recording" ]; then
  base_recording=$(cd "$base_recording" && pwd)
  [ -f "$base_recording/outputs.sha256" ] || {
    echo "compare: $base_recording holds no complete recording" >&2
    exit 2
  }
else
  base_build=$1
fi
new_build=$2
diff_lines=${DIFF_LINES:-40}

if [ $# -eq 3 ]; then
  out=$3
  mkdir -p "$out"
else
  out=$(mktemp -d /tmp/unchanged-compare.XXXXXX)
  trap 'rm -rf "$out"' EXIT
fi

if [ -n "$base_recording" ]; then
  # The new build is recorded the way the baseline was.
  # shellcheck source=/dev/null
  . "$base_recording/settings"
  export LAUNCH_SECONDS FRAMES
else
  "$here/record.sh" "$base_build" "$out/base"
  base_recording=$out/base
fi
"$here/record.sh" "$new_build" "$out/new"
new_recording=$out/new

hash_of() { awk -v name="$2" '$2 == name { print $1 }' "$1/outputs.sha256"; }

show_gl_diff() {
  diff -u --label "base/$1" --label "new/$1" \
    <(zcat "$base_recording/$1.gz" 2>/dev/null) <(zcat "$new_recording/$1.gz" 2>/dev/null) |
    head -n "$diff_lines" || true
}

echo
differences=0
names=$(awk '{ print $2 }' "$base_recording/outputs.sha256" "$new_recording/outputs.sha256" |
  sort -u)
for name in $names; do
  base_hash=$(hash_of "$base_recording" "$name")
  new_hash=$(hash_of "$new_recording" "$name")
  if [ -z "$base_hash" ] || [ -z "$new_hash" ]; then
    echo "$name: only in $([ -n "$base_hash" ] && echo base || echo new)"
  elif [ "$base_hash" = "$new_hash" ]; then
    echo "$name: identical"
    continue
  else
    echo "$name: DIFFERS"
    case $name in gl-*.calls) show_gl_diff "$name" | sed 's/^/    /' ;; esac
  fi
  differences=$((differences + 1))
done

if [ "$differences" -eq 0 ]; then
  echo "compare: everything identical"
else
  echo "compare: $differences of $(wc -w <<<"$names") outputs differ"
  exit 1
fi
