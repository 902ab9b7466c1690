#!/usr/bin/env bash
# Renders recorder takes with FluidSynth and scores the game's note detection (tovrik-pitch)
# against aubio's yin and yinfft on them. Needs fluidsynth, fluid-soundfont-gm, sox and
# aubio-tools (tools/install-deps.sh) and a built tovrik-pitch.
#
#   tools/pitch-compare.sh [--detail] [--keep --work DIR] [--only tovrik]
#
# TOVRIK_PITCH names the program (default: build/release/bin/tovrik-pitch).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="${TOVRIK_PITCH:-$root/build/release/bin/tovrik-pitch}"
if [ ! -x "$binary" ]; then
  echo "tovrik-pitch not found at $binary: build it (cmake --build --preset release --target tovrik-pitch)" >&2
  exit 1
fi
for tool in fluidsynth sox aubiopitch python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run tools/install-deps.sh" >&2; exit 1; }
done
[ -f /usr/share/sounds/sf2/FluidR3_GM.sf2 ] || { echo "fluid-soundfont-gm is missing: run tools/install-deps.sh" >&2; exit 1; }
exec python3 "$root/tools/pitch/compare.py" --tovrik-pitch "$binary" "$@"
