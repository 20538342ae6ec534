#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev libsdl2-dev xvfb zlib1g-dev universal-ctags)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The package tools' own output goes to a log (DEPS_LOG, default
# build/deps.log); the terminal gets one line, or the log's end on failure.
if [ ${#missing[@]} -gt 0 ]; then
  log=${DEPS_LOG:-build/deps.log}
  mkdir -p "$(dirname "$log")"
  echo "   installing ${missing[*]} (output in $log)"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"; } \
      >>"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "Installing the packages failed; the whole output is in $log." >&2
    exit 1
  fi
else
  echo "   all there"
fi
