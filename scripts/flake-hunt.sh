#!/usr/bin/env bash
# The flake hunt: the suite's races, found on a loaded two-core machine
# before a CI machine finds them. Each run below repeats every test it
# selects REPEAT times (ctest --repeat until-fail:REPEAT: a test that fails
# is not run again, and the run counts it), on CORES only, with BUSY busy
# loops pinned to the same cores beside it:
#   sanitize  the whole sanitizer suite (build/test-sanitize)
#   threads   the ThreadSanitizer run (build/test-thread, -L threads)
#   signals   the normal build's end-to-end tests and the tools' signal and
#             safety tests (build/test, -L 'end_to_end|signals')
#
#   scripts/flake-hunt.sh [sanitize] [threads] [signals]   (default: all three)
#
# REPEAT=20, CORES=0,1, BUSY=4 (two a core), JOBS=4 (ctest's, two a core),
# SAMPLE_SOAK_FRAMES=2000 (the soak's frames: its check of memory growth
# holds at any count, and 20,000 twenty times over would take the day).
# Needs the builds scripts/test.sh makes (run it once first). Logs and
# ctest's JUnit files go to build/flake-hunt/; the last lines sum up each
# run (the tests, the repeats, the time, the load average sampled each
# minute, the tests that failed and what was left in the temporary folder),
# the very last one "N runs, N with failures". Exits 1 when a test failed.
#
# A hang is caught in the act: a program of the build (the demo, the tools,
# their test builds) whose CPU time stands still for STILL seconds (30)
# while it is neither stopped nor ended has its threads' backtraces written
# (gdb, when installed) to build/flake-hunt/still-RUN-PID.txt, named in the
# summary. Some tests hold a program still on purpose (a GL that never
# returns, a full pipe): a file is a state to read, not a failure. STILL=0
# writes none.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/sanitizer/environment.sh"
repeat=${REPEAT:-20} cores=${CORES:-0,1} busy=${BUSY:-4} jobs=${JOBS:-4}
soak_frames=${SAMPLE_SOAK_FRAMES:-2000} still=${STILL:-30}
for number in "$repeat" "$busy" "$jobs" "$soak_frames" "$still"; do
  [[ $number =~ ^[0-9]+$ ]] || { echo "flake-hunt: '$number' is not a whole number" >&2; exit 2; }
done
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(sanitize threads signals)
out=$top/build/flake-hunt
mkdir -p "$out"

# Killed however the hunt ends: the busy loops and the load sampler.
helpers=()
stop_helpers() {
  local pid
  for pid in ${helpers[@]+"${helpers[@]}"}; do kill "$pid" 2>/dev/null; done
  helpers=()
}
trap stop_helpers EXIT
trap 'exit 130' INT TERM
for ((loop = 0; loop < busy; loop++)); do
  taskset -c "$cores" sh -c 'while :; do :; done' &
  helpers+=($!)
done

# watch_still NAME BUILD: every 5 s, the CPU time of each of BUILD's
# programs; one that stood still for $still seconds, running or asleep
# (not stopped, traced or a zombie), gets its backtraces written, once.
watch_still() {
  local name=$1 build=$2 proc pid exe state cpu
  local -A last=() quiet=() written=()
  command -v gdb >/dev/null || return 0
  while :; do
    for proc in /proc/[0-9]*; do
      pid=${proc#/proc/}
      exe=$(readlink "$proc/exe" 2>/dev/null) || continue
      case ${exe#"$build"/} in "$exe") continue ;; esac
      case ${exe##*/} in opengl-sample* | city-snapshot* | city-export*) ;; *) continue ;; esac
      [ -z "${written[$pid]:-}" ] || continue
      read -r state cpu < <(awk '{ print $3, $14 + $15 }' "$proc/stat" 2>/dev/null) || continue
      if [ "$state" != R ] && [ "$state" != S ] && [ "$state" != D ] || [ "$cpu" != "${last[$pid]:-}" ]; then
        quiet[$pid]=0
      else
        quiet[$pid]=$((${quiet[$pid]:-0} + 5))
      fi
      last[$pid]=$cpu
      [ "${quiet[$pid]}" -ge "$still" ] || continue
      written[$pid]=1
      {
        echo "$exe stood still for $still s ($(date -u +%T)): $(tr '\0' ' ' <"$proc/cmdline")"
        for task in "$proc"/task/*; do
          echo "thread $(cat "$task/comm" 2>/dev/null): $(awk '{ print $3, "cpu", $14 + $15 }' "$task/stat" 2>/dev/null)"
        done
        timeout 120 gdb -batch -p "$pid" -ex 'thread apply all bt 40' 2>&1
      } >"$out/still-$name-$pid.txt"
    done
    sleep 5
  done
}

summary=()
failures=0
# hunt NAME BUILD ENVIRONMENT... -- CTEST_SELECTION...
hunt() {
  local name=$1 build=$2 environment=() selection=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  selection=("$@")
  if [ ! -f "$build/CTestTestfile.cmake" ]; then
    summary+=("$name: no tests in $build (run scripts/test.sh first)")
    failures=$((failures + 1))
    return
  fi
  local log=$out/$name.log loads=$out/$name.load scratch started status
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/flake-hunt-$name.XXXXXX")
  # As /tmp is: some tests run a child as another user.
  chmod 1777 "$scratch"
  : >"$loads"
  (while :; do cut -d' ' -f1 /proc/loadavg >>"$loads"; sleep 60; done) &
  local sampler=$! watcher=
  helpers+=($sampler)
  rm -f "$out/still-$name-"*.txt
  if [ "$still" -gt 0 ]; then
    watch_still "$name" "$build" &
    watcher=$!
    helpers+=($watcher)
  fi
  echo "== $name: every test of $build ${selection[*]} $repeat times on cores $cores, $busy busy loops beside ($(date -u +%T))"
  started=$(date +%s)
  env ${environment[@]+"${environment[@]}"} TMPDIR="$scratch" SAMPLE_SOAK_FRAMES="$soak_frames" \
    taskset -c "$cores" ctest --test-dir "$build" -j "$jobs" --repeat until-fail:"$repeat" \
    --output-on-failure --output-junit "$out/$name.xml" ${selection[@]+"${selection[@]}"} >"$log" 2>&1
  status=$?
  kill "$sampler" ${watcher:+"$watcher"} 2>/dev/null
  local minutes=$((($(date +%s) - started + 59) / 60))
  local tests failed load left
  tests=$(sed -nE 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+)/\2/p' "$log" | tail -1)
  failed=$(sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "$log" |
    sed -nE 's/^[[:space:]]+[0-9]+ - (.*) \((Failed|Timeout|.*)\)$/\1/p' | tr '\n' ' ')
  load=$(sort -n "$loads" | awk '{ v[NR] = $1 } END { if (NR) printf "%s to %s, median %s", v[1], v[NR], v[int((NR + 1) / 2)] }')
  left=$(cd "$scratch" && find . -mindepth 1 -maxdepth 2 | sed 's|^\./||' | head -20 | tr '\n' ' ')
  rm -rf --one-file-system "$scratch"
  local line="$name: ${tests:-?} tests, each up to $repeat times, in $minutes min; load ${load:-not sampled}"
  if [ $status -ne 0 ] || [ -n "$failed" ] || [ -n "$left" ]; then
    failures=$((failures + 1))
    line+="; FAILED: ${failed:-ctest exited with $status}"
    [ -z "$left" ] || line+="; left in the temporary folder: $left"
  else
    line+="; no failure"
  fi
  local stills
  stills=$(cd "$out" && ls still-"$name"-*.txt 2>/dev/null | tr '\n' ' ')
  [ -z "$stills" ] || line+="; stood still (backtraces in $out): $stills"
  summary+=("$line")
  echo "$line"
}

for run in "${runs[@]}"; do
  case $run in
    sanitize)
      build_keep_loaded || { summary+=("sanitize: cannot build keep-loaded.so"); failures=$((failures + 1)); continue; }
      hunt sanitize "$top/build/test-sanitize" "${sanitize_environment[@]}" -- ;;
    threads) hunt threads "$top/build/test-thread" "${thread_environment[@]}" -- -L threads ;;
    signals) hunt signals "$top/build/test" -- -L 'end_to_end|signals' ;;
    *) echo "flake-hunt: no run '$run' (sanitize, threads, signals)" >&2; exit 2 ;;
  esac
done

echo
echo "== Summary of the flake hunt (cores $cores, $busy busy loops, $jobs jobs, $(nproc --all) cores in all) =="
printf '%s\n' "${summary[@]}"
echo "${#runs[@]} runs, $failures with failures"
[ "$failures" -eq 0 ]
