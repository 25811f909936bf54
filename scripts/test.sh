#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
# The Khronos glTF validator that the export tests run, as pinned by its lock file.
npm ci --prefix "$top/tests/tools/export/validator" --no-audit --no-fund --prefer-offline
jobs=$(nproc)

build=$top/build/test
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSAMPLE_TESTS=ON -DSAMPLE_BENCH=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (any report ends the process with 97, a code no program here uses).
# Benchmarks measure nothing useful there and are left out. Leak checking is
# off: the scene is never freed by design, and the GL stack's own leaks lie in
# drivers it has unloaded by exit, whose frames no suppression can name; that
# frames allocate nothing is the soak test's check instead.
sanitize_build=$top/build/test-sanitize
cmake -S "$top" -B "$sanitize_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSAMPLE_SANITIZE=ON -DSAMPLE_TESTS=ON -DSAMPLE_BENCH=OFF
cmake --build "$sanitize_build" -j "$jobs"
ASAN_OPTIONS=detect_leaks=0:exitcode=97:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=97 \
  ctest --test-dir "$sanitize_build" --output-on-failure -j "$jobs"

# The generation's threads under ThreadSanitizer (any report ends the test
# with 98): the tests labelled `threads`, which run the threads in memory;
# the GL stack is not instrumented, so nothing that draws runs here. About a
# minute of build and a minute of tests on two cores.
thread_build=$top/build/test-thread
cmake -S "$top" -B "$thread_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSAMPLE_SANITIZE_THREAD=ON -DSAMPLE_TESTS=ON -DSAMPLE_BENCH=OFF
cmake --build "$thread_build" -j "$jobs" --target city_parallel_test reliability_worker_failure_test
TSAN_OPTIONS=halt_on_error=1:exitcode=98 \
  ctest --test-dir "$thread_build" --output-on-failure -j "$jobs" -L threads
