#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
jobs=$(nproc)

build=$top/build/test
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (any report ends the process). Benchmarks measure nothing useful there and
# are left out. Sanitizer reports exit with 97, which no program here uses; leak
# reports from the GL stack's own libraries are suppressed, never ours.
sanitize_build=$top/build/test-sanitize
cmake -S "$top" -B "$sanitize_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSAMPLE_SANITIZE=ON -DSAMPLE_BENCH=OFF
cmake --build "$sanitize_build" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:exitcode=97:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=97 \
LSAN_OPTIONS=exitcode=97:suppressions=$top/tests/reliability/lsan.supp \
  ctest --test-dir "$sanitize_build" --output-on-failure -j "$jobs"
