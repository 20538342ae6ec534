#!/usr/bin/env bash
# Builds and runs the whole test suite: the g++ build with every unit and
# end-to-end test (each test in its own process), then one clang build under
# the address and undefined-behaviour sanitizers that runs the whole unit
# binary in one process, repeats the golden-file programs' runs frame for
# frame, and runs every fuzz target for a few seconds on its seed corpus
# (several at once, one per core); last, a short run of every benchmark.
#
# scripts/test.sh --tsan instead builds under ThreadSanitizer (clang) and
# runs the unit tests (each in a process of its own) and the two-process
# network tests on loopback; it is not part of the default run (CI time).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/progress.sh
# Each stage ends with its time and the time so far, to see where CI time
# goes; the compilers' output goes to build/test-build.log, and the build's
# progress shows on one line.
mkdir -p build
build_log=build/test-build.log
: >"$build_log"

stage "checking the Debian packages"
DEPS_LOG=build/deps.log scripts/deps.sh

if [ "${1:-}" = "--tsan" ]; then
  stage "ThreadSanitizer build"
  cmake --preset tsan >>"$build_log" 2>&1 || { tail -n 30 "$build_log"; exit 1; }
  # Every program: the golden-file runs and the two-process tests carry the
  # unit label too, and a test whose program is missing counts as failed.
  build_progress --preset tsan || exit 1
  export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}"
  stage "unit tests under ThreadSanitizer"
  ctest --preset tsan -j"$(nproc)"
  stage "two-process network tests under ThreadSanitizer"
  build/tsan/tests/net_e2e_tests --gtest_brief=1
  stage_end
  echo "== all tests passed under ThreadSanitizer"
  exit 0
fi

stage "source checks"
# No stand-in in core/seams/ may define a name a real module defines.
scripts/seamcheck.sh
# No include may go up the layer order beyond the crossings the tree still
# has, listed in scripts/layers-baseline.txt (that list only ever shrinks).
scripts/layers.sh --baseline scripts/layers-baseline.txt

stage "build and test (g++)"
cmake --preset default >>"$build_log" 2>&1 || { tail -n 30 "$build_log"; exit 1; }
build_progress --preset default || exit 1
echo "-- ctest (each test in its own process)"
ctest --preset default --progress

stage "clang build under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >>"$build_log" 2>&1 || { tail -n 30 "$build_log"; exit 1; }
build_progress --preset asan || exit 1
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
echo "-- the whole unit binary in one process (no state may leak between tests)"
(cd build/asan && tests/unit_tests --gtest_brief=1)

stage "golden-file test programs (clang build)"
for program in simharness passharness runharness flowharness cpuharness seasonweekharness \
               humanharness playcalldemo; do
  echo "-- $program"
  "build/asan/tests/$program/$program" --check "tests/golden/$program.txt" --ticks tests/simharness/ticks.txt
done
echo "-- seasonrun_tests (whole seasons)"
(cd build/asan && tests/seasonrun_tests --gtest_brief=1)
for c in constant recorded; do
  echo "-- matchharness $c"
  build/asan/tests/matchharness/matchharness --case $c --check tests/golden/matchharness.txt \
    --ticks tests/simharness/ticks.txt --root build/default --cap 3000
done

stage "fuzz targets"
# One target per core at a time; a crash keeps its input under
# build/asan/fuzz-artifacts and fails the run.
export FUZZ_SECONDS="${FUZZ_SECONDS:-3}"
mkdir -p build/asan/fuzz-artifacts
fuzz_one() {
  local f=$1 name corpus work out rc=0
  name=$(basename "$f")
  corpus="fuzz/corpus/${name%_fuzz}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  out=$("$f" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 \
          -artifact_prefix=build/asan/fuzz-artifacts/ "$work" 2>&1) || rc=$?
  rm -rf "$work"
  if [ "$rc" -ne 0 ]; then
    printf '%s\n' "$out" | tail -n 40
    echo "-- $name FAILED"
    return 1
  fi
  echo "-- $name (${FUZZ_SECONDS}s): $(printf '%s\n' "$out" | tail -n 1)"
}
export -f fuzz_one
ls build/asan/fuzzers/* | xargs -P "$(nproc)" -I{} bash -c 'fuzz_one "$1"' _ {}

stage "benchmarks (short run)"
# A benchmark's notes on how the library was built and its table go to a
# log of its own; a failing one shows its end.
for b in build/default/bench/*_bench; do
  [ -x "$b" ] || continue
  blog="build/default/bench/$(basename "$b").log"
  if ! "$b" --benchmark_min_time=0.01 >"$blog" 2>&1; then
    tail -n 30 "$blog"
    echo "-- $(basename "$b") FAILED (its output: $blog)"
    exit 1
  fi
  echo "-- $(basename "$b") ok"
done
stage_end
echo "== all tests passed (${SECONDS}s)"
