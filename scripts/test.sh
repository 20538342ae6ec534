#!/usr/bin/env bash
# Builds and runs the whole test suite: unit and end-to-end tests, the unit
# tests again under the address and undefined-behaviour sanitizers (each in
# its own process, then the whole unit binary as one process), every
# fuzz target for a few seconds on its seed corpus (clang), and a short run
# of every benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

# Each stage says how long the run has taken so far, to see where CI time goes.
stage() { echo "== $1 (${SECONDS}s so far)"; }

stage "build and test (g++)"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default

stage "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan
echo "-- the whole unit binary in one process (no state may leak between tests)"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 tests/unit_tests --gtest_brief=1)

stage "fuzz targets (clang)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
echo "-- the golden-file test programs, clang build"
for program in simharness passharness runharness flowharness cpuharness seasonweekharness \
               humanharness playcalldemo; do
  echo "-- $program"
  "build/fuzz/tests/$program/$program" --check "tests/golden/$program.txt" --ticks tests/simharness/ticks.txt
done
for c in constant recorded; do
  echo "-- matchharness $c"
  build/fuzz/tests/matchharness/matchharness --case $c --check tests/golden/matchharness.txt \
    --ticks tests/simharness/ticks.txt --root build/default --cap 3000
done
fuzzseconds="${FUZZ_SECONDS:-5}"
shopt -s nullglob
for f in build/fuzz/fuzzers/*; do
  name=$(basename "$f")
  corpus="fuzz/corpus/${name%_fuzz}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "-- $name (${fuzzseconds}s)"
  "$f" -max_total_time="$fuzzseconds" -print_final_stats=0 "$work" 2>&1 | tail -n 2
  rm -rf "$work"
done

stage "benchmarks (short run)"
for b in build/default/bench/*_bench; do
  [ -x "$b" ] || continue
  "$b" --benchmark_min_time=0.01 >/dev/null
  echo "-- $(basename "$b") ok"
done
stage "all tests passed"
