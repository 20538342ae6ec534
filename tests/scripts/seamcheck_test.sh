#!/bin/bash
# The stand-in check must refuse a stand-in overloading a real routine (and
# say where both are), and pass file-local helpers and class members that
# merely share a name.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$here/../../scripts/seamcheck.sh
fail() { echo "FAIL: $*"; exit 1; }

out=$("$check" "$here/seamcheck/shadow" 2>&1); rc=$?
[ "$rc" -eq 1 ] || fail "shadow fixture: exit $rc, want 1: $out"
grep -q '^core/seams/cue_seam.cpp:2 CUE_play ~ match/cue.cpp:1$' <<<"$out" || fail "shadow fixture: clash not named: $out"
grep -q CUESEAM_count <<<"$out" && fail "shadow fixture: a stand-in-only name reported: $out"

out=$("$check" "$here/seamcheck/clean" 2>&1); rc=$?
[ "$rc" -eq 0 ] || fail "clean fixture: exit $rc, want 0: $out"
echo "seamcheck fixtures: ok"
