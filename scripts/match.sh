#!/usr/bin/env bash
# Plays a whole exhibition between two computer teams in tolvd3d, headless,
# the way a person would start it: MAINmenu's QTR LENGTH down to one minute,
# START GAME, PLAY GAME, and START on CONTROLLERselect with nobody at a
# controller. Prints what the game reports at the match's end (the final
# score) and exits 0 when the match came to its final whistle.
#   scripts/match.sh [BUILD_FOLDER [RUN_FOLDER]]   (build/default, build/match)
# scripts/run.sh --match builds the programs and then runs this.
set -euo pipefail
build=${1:-build/default}
folder=${2:-build/match}
# The one-minute match ends near frame 56,800 of the virtual clock; the run
# ends at its frame limit, several thousand frames after (MATCH_FRAMES sets it).
frames=${MATCH_FRAMES:-64000}

rm -rf "$folder"
mkdir -p "$folder"
"$build/tools/mkdata/mkdata" "$folder" >/dev/null

{
  key() { echo "frame $1 key $2 down"; echo "frame $(($1 + 1)) key $2 up"; }
  f=60
  for _ in 1 2 3; do key $((f += 10)) 0xE050; done  # down to QTR LENGTH
  for _ in 1 2 3 4; do key $((f += 10)) 0xE04B; done # 5 minutes down to 1
  for _ in 1 2 3; do key $((f += 10)) 0xE048; done  # back up to START GAME
  key $((f += 10)) 0x1C                              # START GAME (exhibition)
  key $((f += 90)) 0x39                              # PLAY GAME
  key $((f += 120)) 0x39                             # START: both teams to the computer
  # MAINmenu starts a demo match after a minute without input: from about
  # when the match ends, a key now and then keeps it from doing so (the
  # keyboard is nobody's controller in this match, so it changes nothing
  # there).
  for ((f = 28000; f < frames; f += 600)); do key $f 0xE050; key $((f + 10)) 0xE048; done
} >"$folder/match.script"

status=0
"$build/tolvd3d" --headless --root "$folder" --frames "$frames" --input "$folder/match.script" \
  --log "$folder/run.log" >"$folder/report.txt" 2>"$folder/stderr.txt" || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 20 "$folder/stderr.txt" >&2
  echo "The match run ended with status $status; its log is $folder/run.log." >&2
  exit "$status"
fi
if ! grep -q '^Final score: ' "$folder/report.txt"; then
  echo "The match did not come to its final whistle within $frames frames; its log is $folder/run.log." >&2
  exit 1
fi
# The report from its first line on (the final score, and what follows it).
sed -n '/^Final score: /,$p' "$folder/report.txt"
