#!/usr/bin/env bash
# The tour: drives the game headless through every scene and dialog and writes a picture of
# each, build/tour/<zone>/<width>x<height>/NN-name.png, with a list of what looks broken
# (texts that do not fit or are cut off, controls off the screen, overlapping or out of the
# pointer's reach, missing pictures and texts).
#
# Usage: tools/tour.sh [--release] [--zone Z[,Z..]] [--size WxH[,WxH..]] [--screen LIST] [--out DIR] [--list]
#   --release   use the optimised build (faster; the first time it builds it)
#   --zone      language zones, e.g. en-GB,de-DE (default en-GB); "all" for every offered
#               zone, "longest" for the one whose texts run longest
#   --size      screen sizes (default 1280x720,1024x768,2340x1080)
#   --screen    stops by number, name or name prefix: 07,options,song-list (default: all)
#   --out       picture folder (default build/tour)
#   --list      print the stops and quit
# Examples:
#   tools/tour.sh --zone de-DE --size 1024x768
#   tools/tour.sh --screen main-menu,options --size 1280x720
set -euo pipefail
cd "$(dirname "$0")/.."
preset=debug
args=()
for a in "$@"; do
  if [ "$a" = --release ]; then preset=release; else args+=("$a"); fi
done
bash tools/install-deps.sh
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${JOBS:-5}" --target tovrik-tour >/dev/null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
exec "build/$preset/tests/tour/tovrik-tour" "${args[@]}"
