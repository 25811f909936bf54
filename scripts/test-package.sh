#!/usr/bin/env bash
# Builds the Debian package and runs its end-to-end check alone: a fresh
# Debian 12 (debootstrap, from Debian's mirror) in which apt installs nothing
# but the package, then the demo's window under Xvfb and city-snapshot's PNG.
# Needs root, for debootstrap, chroot and mounts.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" test
build=$top/build/test
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -L package
