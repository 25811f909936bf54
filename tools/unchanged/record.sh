#!/usr/bin/env bash
# Records what one build does, for compare.sh to hold against another build:
#
#   tools/unchanged/record.sh BUILD_DIR OUT_DIR
#
# - the demo's GL calls, for each launch second in LAUNCH_SECONDS: the demo
#   runs under `apitrace trace` in its own Xvfb, its clock frozen at that
#   second by libfaketime (so it seeds its city from it), until it has drawn
#   the 184 progress screens and FRAMES frames; the trace up to that swap is
#   normalised by normalise.py into OUT_DIR/gl-SECOND.calls.gz;
# - city-snapshot's pictures and city-export's assets for fixed seeds.
# OUT_DIR/outputs.sha256 lists the SHA-256 of everything compared.
#
# The binaries are found by name anywhere below BUILD_DIR. Environment:
# LAUNCH_SECONDS (default "1767225600 1781526896 2147483647": 2026-01-01
# 00:00:00, 2026-06-15 12:34:56 and 2038-01-19 03:14:07 UTC), FRAMES
# (default 3). Needs apitrace, faketime, xvfb, procps and python3.
set -euo pipefail

usage() { sed -n '2,19s/^# \{0,1\}//p' "$0"; }
case "${1:-}" in -h | --help) usage; exit 0 ;; esac
[ $# -eq 2 ] || { usage >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
out=$2
launch_seconds=${LAUNCH_SECONDS:-1767225600 1781526896 2147483647}
frames=${FRAMES:-3}
# The default city's progress screens, one after each lane, each ending in
# a swap: LayoutParams{}.progressSteps() in src/city/city.h (the demo runs
# with no layout option here).
progress_screens=184
swaps=$((progress_screens + frames))
# Watchdog for a demo that never gets there: not a measurement.
poll_limit=600
# $LIB is left to the dynamic loader, which expands it to the multiarch folder.
# shellcheck disable=SC2016
faketime_library='/usr/$LIB/faketime/libfaketime.so.1'

fail() { echo "record: $*" >&2; exit 1; }

find_binary() {
  local found
  # The tests' staged installs and packages hold copies of the programs.
  found=$(find "$build" -path "$build/tests" -prune -o -path "$build/_CPack_Packages" -prune \
    -o -type f -name "$1" -perm -u+x -print)
  [ -n "$found" ] || fail "no $1 below $build"
  [ "$(wc -l <<<"$found")" -eq 1 ] || fail "more than one $1 below $build: $found"
  echo "$found"
}
demo=$(find_binary opengl-sample)
snapshot=$(find_binary city-snapshot)
export_tool=$(find_binary city-export)

work=$(mktemp -d /tmp/unchanged-record.XXXXXX)
xvfb=
tracer=
cleanup() {
  [ -z "$tracer" ] || { pkill -TERM -P "$tracer" 2>/dev/null || true; wait "$tracer" 2>/dev/null || true; }
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$out"
out=$(cd "$out" && pwd)
# The list of hashes goes in last: a recording cut short has none.
manifest=$work/outputs.sha256
rm -f "$out/outputs.sha256"

start_xvfb() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do
    grep -q '^[0-9]' "$work/display" && break
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start"
    sleep 0.1
  done
  display=:$(head -n1 "$work/display")
  [ "$display" != : ] || fail "Xvfb reported no display"
}

stop_xvfb() {
  kill "$xvfb"
  wait "$xvfb" || true
  xvfb=
}

# The environment that freezes the wall clock at a second. The monotonic
# clock, by which SDL times its waits, keeps running.
frozen_at() {
  clock=(TZ=UTC "FAKETIME=$(date -u -d "@$1" '+%Y-%m-%d %H:%M:%S')" FAKETIME_DONT_FAKE_MONOTONIC=1
    "LD_PRELOAD=$faketime_library")
}

# The demo is stopped while its trace is read: on a busy machine a dump of
# a trace still being written can keep reading for as long as it grows.
count_swaps() {
  local demo_pid
  demo_pid=$(pgrep -P "$tracer" | head -n1 || true)
  [ -z "$demo_pid" ] || kill -STOP "$demo_pid" 2>/dev/null || true
  { apitrace dump --grep='^glXSwapBuffers$' "$1" 2>/dev/null || true; } |
    grep -c '^[0-9]* glXSwapBuffers(' || true
  [ -z "$demo_pid" ] || kill -CONT "$demo_pid" 2>/dev/null || true
}

record_demo() {
  local second=$1 trace=$work/demo.trace clock
  frozen_at "$second"
  [ "$(env "${clock[@]}" date +%s)" = "$second" ] || fail "libfaketime does not freeze the clock"
  start_xvfb
  env "${clock[@]}" DISPLAY="$display" apitrace trace --output "$trace" "$demo" \
    >"$work/demo.log" 2>&1 &
  tracer=$!
  local polls=0
  while [ "$(count_swaps "$trace")" -lt "$swaps" ]; do
    kill -0 "$tracer" 2>/dev/null || { cat "$work/demo.log" >&2; fail "the demo ended early"; }
    polls=$((polls + 1))
    [ "$polls" -le "$poll_limit" ] || fail "the demo did not reach swap $swaps"
    sleep 1
  done
  # The swaps wanted are in the file already: the demo (apitrace's child)
  # is killed outright. A TERM would run apitrace's own handler, which
  # allocates and so deadlocks when the signal lands inside malloc.
  local status=0
  pkill -KILL -P "$tracer" || kill -KILL "$tracer"
  wait "$tracer" || status=$?
  tracer=
  case $status in 137) ;; *) cat "$work/demo.log" >&2; fail "the demo ended with $status" ;; esac
  stop_xvfb
  # Reading stops at the last swap wanted, so apitrace may end on a broken pipe.
  { apitrace pickle --symbolic "$trace" 2>/dev/null || true; } |
    python3 "$here/normalise.py" "$swaps" >"$work/gl-$second.calls"
  (cd "$work" && sha256sum "gl-$second.calls") >>"$manifest"
  gzip -n -9 <"$work/gl-$second.calls" >"$out/gl-$second.calls.gz"
  rm -f "$trace" "$work/gl-$second.calls"
  echo "record: gl-$second: $(zcat "$out/gl-$second.calls.gz" | wc -l) calls up to swap $swaps"
}

# Runs a tool in the work folder; its exit code, stdout and stderr are
# recorded too, as NAME.console.
run_tool() {
  local name=$1 status=0
  shift
  (cd "$work" && "$@" >"$work/console.stdout" 2>"$work/console.stderr") || status=$?
  {
    echo "exit $status"
    echo "--- stdout"
    cat "$work/console.stdout"
    echo "--- stderr"
    cat "$work/console.stderr"
  } >"$out/$name.console"
  [ "$status" -eq 0 ] || { cat "$out/$name.console" >&2; fail "$name failed"; }
}

# The pictures are small and kept; the assets (14 to 20 MB) only as hashes.
record_tools() {
  run_tool snapshot-25 "$snapshot" --seed 25 --size 320x240 --out snapshot-25.png
  run_tool snapshot-25-camera "$snapshot" --seed 25 --size 320x240 --offset 0,500,-500 \
    --angles -50,0,0 --keys S:40,FJ:25,IU:30 --frames 7 --out snapshot-25-camera.png
  run_tool snapshot-2026-progress "$snapshot" --seed 2026 --size 400x300 --progress 0.5 \
    --out snapshot-2026-progress.png
  run_tool export-25 "$export_tool" --seed 25 --out export-25.glb
  run_tool export-2026 "$export_tool" --seed 2026 --out export-2026.gltf
  cp "$work"/snapshot-*.png "$out/"
  (cd "$work" && sha256sum snapshot-*.png export-25.glb export-2026.gltf) >>"$manifest"
  (cd "$out" && sha256sum -- *.console) >>"$manifest"
  echo "record: tool outputs"
}

for second in $launch_seconds; do record_demo "$second"; done
record_tools
{
  echo "LAUNCH_SECONDS=\"$launch_seconds\""
  echo "FRAMES=$frames"
} >"$out/settings"
{
  echo "build: $build"
  [ ! -f "$build/unchanged-revision.txt" ] || echo "revision: $(cat "$build/unchanged-revision.txt")"
  echo "recorded: $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
  dpkg-query -W -f='${Package} ${Version}\n' apitrace libgl1-mesa-dri libsdl2-2.0-0 2>/dev/null || true
} >"$out/info.txt"
mv "$manifest" "$out/outputs.sha256"
echo "record: done, $out"
