#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", in build/fuzz) and runs each for its share of
# SECONDS (default 60), starting from the test fixtures, the built-in scores and sheets, and
# fuzz/seeds/. A crash, a hang (one input over 10 s), a leak, running out of memory or any
# sanitizer report fails the run; the input that did it is kept in build/fuzz/findings/.
#   tools/fuzz.sh [SECONDS] [TARGET...]     e.g. tools/fuzz.sh 600 musicxml
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(musicxml localization profile scores dlclist bundle)

log=build/fuzz-build.log
mkdir -p build
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j "${JOBS:-5}"; } >"$log" 2>&1; then
  echo "fuzz: the build failed"; grep -E 'error|FAILED' "$log" | head -30; exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=build/fuzz/findings
mkdir -p "$findings"

seed() {  # seed TARGET FILE...: the files under distinct names
  local dir="$work/seeds-$1"
  mkdir -p "$dir"
  shift
  for f in "$@"; do cp "$f" "$dir/$(echo "$f" | tr '/ ' '__')"; done
}
seed musicxml tests/data/musicxml/*.xml resources/Songs/Main/*/score.xml $(find tests/data -name score.xml)
seed localization resources/Localization/*.csv
for t in profile scores dlclist bundle; do seed $t fuzz/seeds/$t/*; done

# Readable stacks in a report, where a symbolizer is installed.
for s in llvm-symbolizer-16 llvm-symbolizer; do
  if command -v $s >/dev/null; then export ASAN_SYMBOLIZER_PATH=$(command -v $s); break; fi
done

per=$(( total / ${#targets[@]} ))
[ $per -lt 1 ] && per=1
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$work/corpus-$t"
  extra=()
  [ -f fuzz/$t.dict ] && extra+=("-dict=fuzz/$t.dict")
  [ $t = localization ] && extra+=("-max_len=1024")  # whole sheets mutate too slowly
  if build/fuzz/fuzz/fuzz_$t "$work/corpus-$t" "$work/seeds-$t" -max_total_time=$per -timeout=10 "${extra[@]}" \
      -rss_limit_mb=2048 -artifact_prefix="$findings/$t-" >"$work/$t.log" 2>&1; then
    echo "fuzz_$t: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$work/$t.log" | tail -1)s, nothing found"
  else
    echo "fuzz_$t FAILED:"
    grep -vE '^#[0-9]+|^INFO:|NEW_FUNC' "$work/$t.log" | tail -40
    failed=1
  fi
done
exit $failed
