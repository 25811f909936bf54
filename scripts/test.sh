#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# three times: the normal build, the sanitizer build and the thread build.
# Each run happens even when an earlier one failed; the last lines sum them
# up (each run's counts, the failed tests, every skipped test with its
# reason), the very last one "N passed, N failed, N skipped". Exits 1 when
# anything failed.
#
# JOBS=N caps the parallel jobs of every build and test run (default: the
# number of cores), e.g. `JOBS=4 ./scripts/test.sh`.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "test.sh: JOBS must be a positive whole number, not '$jobs'" >&2
  exit 2
fi
export JOBS=$jobs  # for the tests that build, too

"$top/scripts/install-deps.sh" test || exit 1

results=$top/build/test-results
rm -rf "$results" && mkdir -p "$results"
runs=()
failed_steps=()

# The Khronos glTF validator that the export tests run, and three.js with
# puppeteer-core that drive Debian's Chromium in the export's browser test,
# as pinned by their lock files. No install script runs: no browser is
# downloaded.
npm ci --prefix "$top/tests/tools/export/validator" --no-audit --no-fund --prefer-offline ||
  failed_steps+=("set-up: npm ci of the glTF validator")
npm ci --prefix "$top/tests/tools/export/browser" --no-audit --no-fund --prefer-offline --ignore-scripts ||
  failed_steps+=("set-up: npm ci of three.js and puppeteer-core")

# run_suite NAME BUILD: configures BUILD with the options in $configure,
# builds the targets in $targets (all when empty) and runs ctest with the
# arguments in $selection, under the variables in $environment.
run_suite() {
  local name=$1 build=$2 junit=$results/$1.xml
  echo "== $name: configure and build in $build (jobs: $jobs)"
  runs+=("$name=$junit")
  if ! cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}"; then
    failed_steps+=("$name: configure")
    return
  fi
  if ! cmake --build "$build" -j "$jobs" ${targets[@]+--target "${targets[@]}"}; then
    failed_steps+=("$name: build")
    return
  fi
  echo "== $name: tests"
  # A temporary folder of the run's own: what a test leaves there is found
  # and named, so that a reused machine does not fill up with it.
  local scratch
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/sample-test-$name.XXXXXX") || {
    failed_steps+=("$name: no temporary folder")
    return
  }
  # Open to every user, sticky, as /tmp is: some tests run a child as
  # another user, and mktemp's folder is its owner's alone.
  chmod 1777 "$scratch"
  env ${environment[@]+"${environment[@]}"} TMPDIR="$scratch" ctest --test-dir "$build" \
    --output-on-failure -j "$jobs" --output-junit "$junit" ${selection[@]+"${selection[@]}"}
  [ -s "$junit" ] || failed_steps+=("$name: ctest wrote no results")
  local left
  left=$(cd "$scratch" && find . -mindepth 1 -maxdepth 2 | sed 's|^\./||' | sort | head -20 | tr '\n' ' ')
  [ -z "$left" ] || failed_steps+=("$name: the tests left in the temporary folder: $left")
  rm -rf --one-file-system "$scratch"
}

configure=(-DSAMPLE_TESTS=ON -DSAMPLE_BENCH=ON)
targets=() selection=() environment=()
run_suite normal "$top/build/test"

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer,
# LeakSanitizer at every exit (scripts/sanitizer/environment.sh says how).
# Benchmarks measure nothing useful there and are left out.
. "$top/scripts/sanitizer/environment.sh"
configure=(-DSAMPLE_SANITIZE=ON -DSAMPLE_TESTS=ON -DSAMPLE_BENCH=OFF)
targets=() selection=()
build_keep_loaded || failed_steps+=("sanitize: build of keep-loaded.so")
environment=("${sanitize_environment[@]}")
run_suite sanitize "$top/build/test-sanitize"

# The generation's threads under ThreadSanitizer: the tests labelled
# `threads`, which run the threads in memory; the GL stack is not
# instrumented, so nothing that draws runs here. About a minute of build and
# a minute of tests on two cores.
configure=(-DSAMPLE_SANITIZE_THREAD=ON -DSAMPLE_TESTS=ON -DSAMPLE_BENCH=OFF)
targets=(parallel_workers_test city_parallel_test reliability_worker_failure_test
         export_encoder_tests video_encoder_tests)
selection=(-L threads)
environment=("${thread_environment[@]}")
run_suite threads "$top/build/test-thread"

echo
summary=("${runs[@]}")
for step in ${failed_steps[@]+"${failed_steps[@]}"}; do summary+=(--failed-step "$step"); done
python3 "$top/scripts/test-summary.py" "${summary[@]}"
