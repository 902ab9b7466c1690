#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in both builds: debug (with
# AddressSanitizer and UndefinedBehaviorSanitizer) and release.
#   bash tools/run-tests.sh                  both builds, every test
#   bash tools/run-tests.sh debug -R Sheet   one build; the rest goes to ctest
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

presets=(debug release)
if [ $# -gt 0 ] && { [ "$1" = debug ] || [ "$1" = release ]; }; then
  presets=("$1")
  shift
fi
for preset in "${presets[@]}"; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- -k 0
  echo "== $preset tests"
  ctest --preset "$preset" "$@"
done
