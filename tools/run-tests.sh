#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -- -k 0
ctest --preset debug "$@"
