#!/usr/bin/env bash
# Builds and runs the whole test suite: unit and end-to-end tests, the unit
# tests again under the address and undefined-behaviour sanitizers (each in
# its own process, then the whole unit binary as one process), every
# fuzz target for a few seconds on its seed corpus (clang), and a short run
# of every benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

echo "== build and test (g++)"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan
echo "-- the whole unit binary in one process (no state may leak between tests)"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 tests/unit_tests --gtest_brief=1)

echo "== fuzz targets (clang)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
echo "-- the simulation harness's hashes, clang build"
build/fuzz/tests/simharness/simharness --check tests/golden/simharness.txt --ticks tests/simharness/ticks.txt
build/fuzz/tests/passharness/passharness --check tests/golden/passharness.txt --ticks tests/simharness/ticks.txt
build/fuzz/tests/runharness/runharness --check tests/golden/runharness.txt --ticks tests/simharness/ticks.txt
build/fuzz/tests/flowharness/flowharness --check tests/golden/flowharness.txt --ticks tests/simharness/ticks.txt
build/fuzz/tests/cpuharness/cpuharness --check tests/golden/cpuharness.txt --ticks tests/simharness/ticks.txt
build/fuzz/tests/seasonweekharness/seasonweekharness --check tests/golden/seasonweekharness.txt --ticks tests/simharness/ticks.txt
build/fuzz/tests/humanharness/humanharness --check tests/golden/humanharness.txt --ticks tests/simharness/ticks.txt
build/fuzz/tests/playcalldemo/playcalldemo --check tests/golden/playcalldemo.txt --ticks tests/simharness/ticks.txt
for c in constant recorded; do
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

echo "== benchmarks (short run)"
for b in build/default/bench/*_bench; do
  [ -x "$b" ] || continue
  "$b" --benchmark_min_time=0.01 >/dev/null
  echo "-- $(basename "$b") ok"
done
echo "== all tests passed"
