#!/usr/bin/env bash
# Builds everything and the sample data, then starts tolvd3d: in a window
# when a display exists, else headless. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
args=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  args+=(--headless)
fi
exec build/default/tolvd3d "${args[@]}" "$@"
