# Shared by scripts/run.sh and scripts/test.sh (sourced): stage lines that
# end with the stage's time, and a build whose progress shows on one line.

stage_name=""
stage_start=$SECONDS
# Ends the stage under way (its time) and starts the next: "== NAME".
stage() {
  stage_end
  stage_name=$1
  stage_start=$SECONDS
  echo "== $1"
}
# Ends the stage under way, if any: "   (NAME: 42s)".
stage_end() {
  if [ -n "$stage_name" ]; then
    local t=$((SECONDS - stage_start))
    printf '   done in %dm %02ds (%ds so far)\n' $((t / 60)) $((t % 60)) "$SECONDS"
  fi
  stage_name=""
}

# cmake --build ARGS..., its whole output appended to $build_log; on a
# terminal one line shows "N/M targets (P%)" as it goes, elsewhere (CI) a
# line every tenth. On failure the last 30 lines of the log are shown and
# the status returned.
build_progress() {
  local status=0 tty=0
  [ -t 1 ] && tty=1
  set +e
  cmake --build "$@" 2>&1 | tee -a "$build_log" | awk -v tty="$tty" '
    /^\[[0-9]+\/[0-9]+\]/ {
      split(substr($1, 2), a, "/"); n = a[1] + 0; m = a[2] + 0
      if (m == 0) next
      p = int(100 * n / m)
      if (tty) { printf "\r   %d/%d targets (%d%%) ", n, m, p; fflush() }
      else if (int(p / 10) > last) { last = int(p / 10); printf "   %d/%d targets (%d%%)\n", n, m, p; fflush() }
      shown = 1
    }
    / no work to do/ { idle = 1 }
    END {
      if (tty && shown) printf "\n"
      else if (shown && !idle && p < 100) printf "   %d/%d targets (%d%%)\n", n, m, p
      if (idle) print "   nothing to rebuild"
    }'
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    tail -n 30 "$build_log"
    echo "The build failed; the whole output is in $build_log." >&2
  fi
  return "$status"
}

# Runs a program with the lines of its standard error that are the sound
# and window libraries' chatter (not errors of the game) sent to LOG.
quiet_chatter() {
  local log=$1
  shift
  "$@" 2> >(awk -v logfile="$log" '/^ALSA lib |^ALSA: / { print >> logfile; fflush(logfile); next } { print > "/dev/stderr"; fflush("/dev/stderr") }')
}
