#!/bin/bash
# The layer check must refuse an upward include and an extern of another
# folder's name, naming file and line, and pass a tree that keeps its order
# (folders on one line of the order may include each other).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$here/../../scripts/layers.sh
fail() { echo "FAIL: $*"; exit 1; }

out=$("$check" "$here/layers/bad" 2>&1); rc=$?
[ "$rc" -eq 1 ] || fail "bad tree: exit $rc, want 1: $out"
grep -q '^core/clock.cpp:2: includes sim/field.h (upward, core into sim)$' <<<"$out" || fail "upward include not named: $out"
grep -q '^sim/field.cpp:4: extern CAM_focus (defined in match)$' <<<"$out" || fail "extern not named: $out"
[ "$(grep -c '^[a-z]*/' <<<"$out")" -eq 2 ] || fail "bad tree: want exactly two findings: $out"

# A baseline passes the crossings it lists, whatever line they are on, and
# fails any other; a listed crossing that is gone is named to be dropped.
out=$("$check" --baseline "$here/layers/baseline-one.txt" "$here/layers/bad" 2>&1); rc=$?
[ "$rc" -eq 1 ] || fail "baseline of one: exit $rc, want 1: $out"
grep -q '^sim/field.cpp:4: extern CAM_focus (defined in match)$' <<<"$out" || fail "crossing beyond the baseline not named: $out"
grep -q 'core/clock.cpp:2:' <<<"$out" && fail "baseline crossing listed: $out"
grep -q 'drop it from baseline-one.txt: match/camera.cpp: includes frontend/lobby.h' <<<"$out" || fail "stale baseline line not named: $out"
out=$("$check" --baseline "$here/layers/baseline-all.txt" "$here/layers/bad" 2>&1); rc=$?
[ "$rc" -eq 0 ] || fail "full baseline: exit $rc, want 0: $out"
out=$("$check" --baseline "$here/layers/missing.txt" "$here/layers/bad" 2>&1); rc=$?
[ "$rc" -eq 2 ] || fail "missing baseline: exit $rc, want 2: $out"

out=$("$check" "$here/layers/good" 2>&1); rc=$?
[ "$rc" -eq 0 ] || fail "good tree: exit $rc, want 0: $out"
echo "layers fixtures: ok"
