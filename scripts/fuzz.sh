#!/usr/bin/env bash
# Open-ended fuzzing of the native build's targets: each target runs for the given
# seconds from a random seed, keeping what it finds in build/fuzz/<target>/ between
# runs (the tests instead try a fixed set of inputs each time). An input that crashes,
# leaks or takes over a second is saved there as crash-*, leak-* or timeout-*; copy it
# into the target's corpus folder in fuzz/ once the fault is fixed.
#
# Usage: scripts/fuzz.sh [seconds per target, default 60] [regex of target names]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
regex="${2:-.}"
build="$root/build/native"
[ -f "$build/CTestTestfile.cmake" ] || { echo "fuzz.sh: build the native tree first (scripts/test.sh --native)" >&2; exit 2; }
cmake --build "$build" >/dev/null

found=0
# The tests' own command lines name each target and its seed corpus.
while IFS=$'\t' read -r name target corpus; do
  work="$root/build/fuzz/$name"
  mkdir -p "$work"
  echo "== $name ($seconds s)"
  args=(-max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=1
        -print_final_stats=1 -artifact_prefix="$work/" "$work")
  [ -n "$corpus" ] && args+=("$corpus")
  if ! (cd "$work" && "$target" "${args[@]}" >"$work/last.log" 2>&1); then
    echo "   found a fault: see $work/last.log"
    found=1
  fi
done < <(ctest --test-dir "$build" -N -L fuzz -R "$regex" --show-only=json-v1 | python3 -c '
import json, sys
for t in json.load(sys.stdin)["tests"]:
    c = t["command"]
    if c[1].endswith("run_fuzz.sh"):  # sh run_fuzz.sh <work> <target> [corpus] -- options
        corpus = c[4] if c[4] != "--" else ""
        print(t["name"], c[3], corpus, sep="\t")
')
exit "$found"
