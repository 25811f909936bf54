#!/usr/bin/env bash
# Runs the Debian package's end-to-end check alone: in a fresh Debian 12
# (debootstrap, from Debian's mirror) the package made as the README says,
# in a second one apt installs nothing but it, then the three programs run.
# Needs root, for debootstrap, chroot and mounts. JOBS=N caps the jobs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
build=$top/build/test
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSAMPLE_TESTS=ON
cmake --build "$build" -j "${JOBS:-$(nproc)}"
ctest --test-dir "$build" --output-on-failure -L package
