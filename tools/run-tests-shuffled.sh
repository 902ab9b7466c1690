#!/usr/bin/env bash
# Runs each test program of a build as one process, its tests in a random order, so that a test
# that leaks state into the next one fails. Prints the seeds, so a failure can be replayed:
#   build/<preset>/tests/tests_<folder> --gtest_shuffle --gtest_random_seed=<seed>
#   bash tools/run-tests-shuffled.sh [debug|release] [rounds]
set -uo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
rounds=${2:-1}
dir=build/$preset/tests
[ -d "$dir" ] || { echo "run-tests-shuffled: build the $preset preset first"; exit 2; }
logs=$(mktemp -d)
failed=0
for round in $(seq 1 "$rounds"); do
  seed=$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))
  echo "== round $round, seed $seed"
  ls "$dir"/tests_* | grep -v '\.cmake$' | xargs -P 6 -I{} sh -c \
    '"{}" --gtest_shuffle --gtest_random_seed='"$seed"' --gtest_brief=1 >"'"$logs"'/$(basename {}).log" 2>&1 || echo "{}"' \
    >"$logs/failed"
  if [ -s "$logs/failed" ]; then
    failed=1
    while read -r program; do
      echo "FAILED: $program --gtest_shuffle --gtest_random_seed=$seed"
      grep -E '^\[  FAILED  \]|Failure' "$logs/$(basename "$program").log" | head -20
    done <"$logs/failed"
  fi
done
rm -rf "$logs"
exit $failed
