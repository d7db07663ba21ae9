#!/usr/bin/env bash
# Builds the game for the browser into DIR (default build-web/): sets up Emscripten and the
# source packages (scripts/web-deps.sh), makes the art with the native build in NATIVE
# (default build/), then compiles the web host. The page lands in DIR/site. With
# GR_PLAY_ONLY=1 (play-web.sh) only what playing needs is installed and built.
#
#   scripts/build-web.sh [DIR] [NATIVE]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$here/build-web}"
native="${2:-$here/build}"
jobs="${JOBS:-$(nproc)}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

"$here/scripts/web-deps.sh" "$dir/deps"

# The art is made by the native artgen; the web build packages what it made.
# A native folder made here has the settings play.sh and test.sh give theirs.
if [ ! -f "$native/CMakeCache.txt" ]; then
  source "$here/scripts/folders.sh"
  if [ "${GR_PLAY_ONLY:-0}" = 1 ]; then
    "$here/scripts/deps.sh" --play
    "$here/scripts/build.sh" "$native" "${PLAY_FLAGS[@]}" -DGR_TESTS=OFF -DGR_BENCH=OFF --target resources
  else
    "$here/scripts/deps.sh"
    "$here/scripts/build.sh" "$native" "${NORMAL_FLAGS[@]}" --target resources
  fi
else
  cmake --build "$native" -j "$jobs" --target resources
fi

# Emscripten's JavaScript optimiser loads Debian's acorn. (Debian ships its system
# libraries prebuilt, in a cache it keeps frozen.)
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DGR_WERROR=ON \
  -DGR_WEB_DEPS="$dir/deps" -DGR_WEB_RESOURCES="$native/resources" >/dev/null
cmake --build "$dir" -j "$jobs"
