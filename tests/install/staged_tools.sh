#!/usr/bin/env bash
# Usage: staged_tools.sh BIN SCRATCH
# The tools installed in the staging folder BIN run from there and write
# their files: city-snapshot a PNG of the size asked for and a WebM video
# (with the video module it finds where it was installed), city-export a
# binary glTF.
set -uo pipefail
. "$(dirname "$0")/common.sh"
bin=$1 scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch"

"$bin/city-snapshot" --seed 1 --size 64x48 --out "$scratch/city.png" || fail "city-snapshot exited with $?"
description=$(file -b "$scratch/city.png")
[[ $description == "PNG image data, 64 x 48,"* ]] || fail "city-snapshot wrote $description"

"$bin/city-snapshot" --seed 1 --size 64x48 --seconds 0.1 --video "$scratch/city.webm" ||
  fail "city-snapshot --video exited with $?"
video=$(file -b "$scratch/city.webm")
[[ $video == "WebM"* ]] || fail "city-snapshot --video wrote $video"

"$bin/city-export" --seed 1 --out "$scratch/city.glb" || fail "city-export exited with $?"
magic=$(head -c 4 "$scratch/city.glb")
[ "$magic" = glTF ] || fail "city-export wrote a file that starts with '$magic', not glTF"
passed "the staged tools wrote $description, $video and a binary glTF"
