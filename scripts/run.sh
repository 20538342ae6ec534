#!/usr/bin/env bash
# Builds the programs and the sample data (nothing else), then starts
# tolvd3d: in a window when a display exists; without one, a short headless
# demonstration that takes screenshots at chosen frames, ends by itself and
# says where they are. Extra arguments go to the program.
#   scripts/run.sh --match   plays a whole computer match headless instead
#                            and prints its final score (scripts/match.sh)
#   scripts/run.sh --help    this text
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/progress.sh

match=0
case "${1:-}" in
  --match) match=1; shift ;;
  --help|-h)
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
    echo "Options for tolvd3d: build/default/tolvd3d --help (docs/options.md)."
    exit 0 ;;
esac

stage "checking the Debian packages"
mkdir -p build
DEPS_LOG=build/deps.log scripts/deps.sh

# One job per processor, but no more than the memory allows (about 1 GB a
# compiler), and at least one.
jobs=$(nproc 2>/dev/null || echo 2)
memgb=$(awk '/MemAvailable/ { print int($2 / 1048576) }' /proc/meminfo 2>/dev/null || echo 2)
[ "$memgb" -ge 1 ] && [ "$jobs" -gt "$memgb" ] && jobs=$memgb
[ "$jobs" -ge 1 ] || jobs=1

build_log=build/run-build.log
: >"$build_log"
stage "configuring (build/default)"
if ! cmake --preset default >>"$build_log" 2>&1; then
  tail -n 30 "$build_log"
  echo "Configuring failed; the whole output is in $build_log." >&2
  exit 1
fi
stage "building the programs and the sample data ($jobs jobs; output in $build_log)"
build_progress --preset default -j "$jobs" --target tolvd3d tolv3dfx tolvpcl sampledata || exit 1

if [ "$match" -eq 1 ]; then
  stage "a whole match of two computer teams, headless (one-minute quarters; build/match)"
  scripts/match.sh build/default build/match
  stage_end
  echo "The run's log: build/match/run.log."
  exit 0
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  stage_end
  # The window plays in a program folder of its own, made once and kept
  # (its settings and saves stay between runs), with the start-up clips
  # in its "cinema" folder so that the game opens with its intro as it
  # should; the build folder itself keeps them aside for the tests.
  play=build/play
  if [ ! -f "$play/pix01.dat" ]; then
    build/default/tools/mkdata/mkdata "$play" >/dev/null || exit 1
  fi
  if [ ! -d "$play/cinema" ] && [ -d "$play/samples/cinema" ]; then
    cp -r "$play/samples/cinema" "$play/cinema"
  fi
  rootarg=(--root "$play")
  for a in "$@"; do [ "$a" = "--root" ] && rootarg=(); done
  echo "== starting tolvd3d in a window in $play (close it, or Ctrl-C here, to end; sound library notes go to build/window.log)"
  quiet_chatter build/window.log build/default/tolvd3d --window "${rootarg[@]}" "$@"
  exit $?
fi

# No display: a demonstration in a folder of its own, so that its
# screenshots are the only ones there.
demo=build/demo
stage "no display: a headless demonstration in $demo"
rm -rf "$demo"
build/default/tools/mkdata/mkdata "$demo" >/dev/null
# Screenshots (Alt+C) of the first splash picture, the second one, the
# loading screen, the main menu and, after Enter, the exhibition set-up;
# the run ends after 160 frames in the normal way.
cat >"$demo/demo.script" <<'SCRIPT'
frame 2 key 0x2E down alt
frame 3 key 0x2E up alt
frame 6 key 0x2E down alt
frame 7 key 0x2E up alt
frame 12 key 0x2E down alt
frame 13 key 0x2E up alt
frame 60 key 0x2E down alt
frame 61 key 0x2E up alt
frame 64 key 0x1C down
frame 65 key 0x1C up
frame 135 key 0x2E down alt
frame 136 key 0x2E up alt
SCRIPT
status=0
build/default/tolvd3d --headless --root "$demo" --frames 160 --input "$demo/demo.script" \
  --log "$demo/run.log" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "The demonstration ended with status $status; its log is $demo/run.log." >&2
  exit "$status"
fi
stage_end
echo "== done: start-up, the two splash pictures, the loading screen, the main menu and the exhibition set-up, then an orderly shutdown"
shots=("$demo"/SNAPSHOT/*.tga)
echo "Screenshots (16-bit TGA): ${shots[*]}"
echo "The start-up and shutdown steps: $demo/run.log. With a display, scripts/run.sh opens a window."
echo "A whole computer match, headless, with its final score: scripts/run.sh --match"
