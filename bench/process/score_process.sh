#!/usr/bin/env bash
# tovrik-score on the long benchmark score, run as a whole process, against a program that
# only reads the file and parses it with pugixml. Release build; hyperfine when present.
#   bench/process/score_process.sh            prints both means and their ratio
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-5}" --target tovrik-score bench-pugixml-parse bench-long-score >/dev/null
bin=build/release/bin
score=$(mktemp --suffix=.xml)
trap 'rm -f "$score" "$score.json"' EXIT
"$bin/bench-long-score" "$score"
echo "score: $(wc -c <"$score") bytes, $("$bin/tovrik-score" "$score" | tail -n +2 | wc -l) notes"
if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 20 --runs "${RUNS:-200}" --export-json "$score.json" \
    "$bin/tovrik-score $score" "$bin/bench-pugixml-parse $score" >&2
  python3 - "$score.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
tool, floor = r[0]["mean"], r[1]["mean"]
print(f"tovrik-score {tool*1000:.2f} ms, pugixml parse {floor*1000:.2f} ms, ratio {tool/floor:.2f}")
PY
else
  time_of() { local s=$(date +%s%N); for _ in $(seq 100); do "$@" >/dev/null; done; echo $(( ($(date +%s%N) - s) / 100000 )); }
  t=$(time_of "$bin/tovrik-score" "$score"); f=$(time_of "$bin/bench-pugixml-parse" "$score")
  echo "tovrik-score ${t} us, pugixml parse ${f} us (install hyperfine for a steadier figure)"
fi
