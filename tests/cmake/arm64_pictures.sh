#!/usr/bin/env bash
# Usage: arm64_pictures.sh ARM64_BUILD NATIVE_BUILD SCRATCH
# The arm64 build's tools under qemu-aarch64 (arm64 Mesa) against this
# machine's, for each golden seed (tests/city/golden_cities.txt):
# - city-export's .glb: the same bytes;
# - city-snapshot's PNG at the default view, drawn by Mesa's softpipe (its
#   rasteriser in plain C): the same bytes, so both builds hand the GL the
#   same work;
# - the same picture drawn by llvmpipe, the default: reported, not checked.
#   llvmpipe compiles its shaders for the CPU it runs on, and its arm64 code
#   rounds otherwise than its x86 code (docs/portability.md).
# About 2 minutes per seed on a loaded 15-core machine, nearly all of it
# softpipe under qemu.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
. "$top/tests/install/common.sh"
arm64=$1 native=$2 scratch=$3
# The arm64 build's libraries come from multiarch, with its own loader.
emulator=(qemu-aarch64)
seeds=$(grep -v -E '^\s*(#|$)' "$top/tests/city/golden_cities.txt" | cut -d' ' -f1)

rm -rf "$scratch" && mkdir -p "$scratch"
differ=()
# make TOOL FILE ENV...: FILE (NAME.EXTENSION) from both builds' city-TOOL.
make() {
  local tool=$1 file=$2 seed=${2#*-}
  seed=${seed%%.*}
  shift 2
  env "$@" "${emulator[@]}" "$arm64/tools/$tool/city-$tool" --seed "$seed" \
    --out "$scratch/arm64-$file" >/dev/null || fail "the arm64 city-$tool of seed $seed failed"
  env "$@" "$native/tools/$tool/city-$tool" --seed "$seed" --out "$scratch/native-$file" \
    >/dev/null || fail "this machine's city-$tool of seed $seed failed"
}
same() {
  if cmp -s "$scratch/arm64-$1" "$scratch/native-$1"; then
    echo "$1: identical ($(stat -c %s "$scratch/native-$1") bytes)"
  else
    echo "$1: DIFFERS"
    differ+=("$1")
  fi
}
for seed in $seeds; do
  make export "export-$seed.glb" && same "export-$seed.glb"
  make snapshot "softpipe-$seed.png" GALLIUM_DRIVER=softpipe && same "softpipe-$seed.png"
  make snapshot "llvmpipe-$seed.png" GALLIUM_DRIVER=llvmpipe
  echo "llvmpipe-$seed.png: $(python3 "$here/png_difference.py" "$scratch/arm64-llvmpipe-$seed.png" \
    "$scratch/native-llvmpipe-$seed.png")"
done
[ ${#differ[@]} -eq 0 ] || fail "the arm64 build's outputs differ: ${differ[*]}"
passed "the arm64 build's assets, and its pictures drawn by softpipe, are this machine's, byte for byte"
