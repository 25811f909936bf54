#!/usr/bin/env bash
# The two renderers' figures as docs/performance.md gives them: the frames
# alternating in one run of renderer_bench, on two cores (llvmpipe's two
# rasterising threads and the benchmark pinned to them) and on every core,
# then the instructions of a frame of each under callgrind (all threads, and
# the calling thread alone), for the demo's city and the one of ten times
# its buildings.
#
# usage: bench/frame/renderer_figures.sh BUILD_DIR [TWO_CORES [SECONDS]]
#   TWO_CORES: the cores of the two-core rows, as taskset -c takes them
#   (default 0,1); SECONDS: each benchmark's minimum time (default 5).
set -euo pipefail
build=${1:?usage: renderer_figures.sh BUILD_DIR [TWO_CORES [SECONDS]]}
cores=${2:-0,1}
seconds=${3:-5}
bench=$build/bench/frame/renderer_bench
[ -x "$bench" ] || { echo "renderer_figures: no $bench (cmake --build $build --target renderer_bench)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "renderer_figures: valgrind is missing" >&2; exit 1; }
counts=$(mktemp -d --tmpdir renderer-figures-XXXXXX)
trap 'rm -rf "$counts"' EXIT

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== two cores ($cores), LP_NUM_THREADS=2"
LP_NUM_THREADS=2 taskset -c "$cores" "$bench" --benchmark_filter=Alternating --benchmark_min_time="$seconds" |
  grep Alternating
echo "== every core"
"$bench" --benchmark_filter=Alternating --benchmark_min_time="$seconds" | grep Alternating

echo "== instructions a frame (callgrind), all threads / the calling thread"
frames=5  # BM_CountedFrames' iterations
for city in 0 1; do
  for renderer in 0 1; do
    out=$counts/$city-$renderer
    mkdir "$out"
    valgrind --tool=callgrind --instr-atstart=no --separate-threads=yes \
      --callgrind-out-file="$out/callgrind.out" \
      "$bench" --benchmark_filter="CountedFrames/$renderer/$city\$|CountedFrames/$renderer/$city/" \
      >/dev/null 2>&1
    all=$(cat "$out"/callgrind.out-* | awk '/^totals:/ { sum += $2 } END { printf "%.0f\n", sum }')
    calling=$(awk '/^totals:/ { print $2 }' "$out/callgrind.out-01")
    printf 'city %s (0 the demo'"'"'s, 1 ten times), %s: %d M all threads, %d M calling thread\n' \
      "$city" "$([ "$renderer" = 0 ] && echo immediate || echo retained)" \
      $((all / frames / 1000000)) $((calling / frames / 1000000))
  done
done
