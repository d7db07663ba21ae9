#!/usr/bin/env bash
# Configures and builds one build folder:
#   scripts/build.sh DIR [cmake options...] [--target NAME]...
# Without --target everything is built. JOBS sets the parallel jobs (default: every core).
# A new folder uses Ninja when it is installed; a folder keeps the generator it was made with.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
jobs="${JOBS:-$(nproc)}"
options=()
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --target) targets+=(--target "$2"); shift 2 ;;
    *) options+=("$1"); shift ;;
  esac
done
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  options=(-G Ninja "${options[@]}")
fi
cmake -S "$here" -B "$dir" "${options[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" "${targets[@]}"
