#!/usr/bin/env bash
# How much of a frame is our own code rather than the GL: samples the frame
# benchmark with perf (cpu-clock, every thread) and splits them by the object
# the sampled instruction lies in. Our code is everything linked into the
# benchmark executable; the rest is Mesa (swrast_dri.so, the JIT-compiled
# llvmpipe shaders), the C library working for it, and the kernel.
#
# usage: bench/frame/own_code_share.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?usage: own_code_share.sh BUILD_DIR [SECONDS]}
seconds=${2:-8}
command -v perf >/dev/null || { echo "own_code_share: perf is missing (Debian: linux-perf)" >&2; exit 1; }
bench=$build/bench/frame/frame_bench
data=$(mktemp --tmpdir frame-perf-XXXXXX.data)
trap 'rm -f "$data"' EXIT

# Start sampling once the city has been generated (about 1 s here).
perf record -q -o "$data" -D 5000 -F 1999 -- \
  "$bench" --benchmark_filter=BM_DrawFrame --benchmark_min_time="$seconds" >/dev/null 2>&1

# Lines of "overhead comm dso", one per thread name and object.
perf report -i "$data" --stdio --no-children --sort comm,dso 2>/dev/null |
  awk '$1 ~ /%$/ {
    sub("%", "", $1)
    all += $1
    if ($2 == "frame_bench") { thread += $1; if ($3 == "frame_bench") own += $1 }
  }
  END {
    printf "samples on the drawing thread: %.1f%% of all threads\n", 100 * thread / all
    printf "our code, of the drawing thread: %.1f%%\n", 100 * own / thread
    printf "our code, of all threads: %.2f%%\n", 100 * own / all
  }'
