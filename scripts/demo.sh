#!/usr/bin/env bash
# Installs what is missing, builds the demo and runs it with the arguments
# given. JOBS=N caps the build's parallel jobs (default: the number of cores).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" demo
cmake -S "$top" -B "$top/build/release" -DCMAKE_BUILD_TYPE=Release \
  -DSAMPLE_TESTS=OFF -DSAMPLE_BENCH=OFF
cmake --build "$top/build/release" -j "${JOBS:-$(nproc)}"
exec "$top/build/release/src/app/opengl-sample" "$@"
