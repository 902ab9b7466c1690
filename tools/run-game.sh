#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window when there
# is a display, headless otherwise (then it runs a while and writes a screenshot).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/app/tovrik "$@"
else
  echo "No display found: running headless for 600 frames."
  exec ./build/release/app/tovrik --video null --audio null --frames 600 --screenshot build/last-frame.png "$@"
fi
