#!/usr/bin/env bash
# Sets up, builds and starts the game: the desktop window when a display is there,
# otherwise the headless runner playing the demo scenario.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
bin="$here/build/bin"
if [ -x "$bin/gumdroprush" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/gumdroprush" "$@"
fi
echo "No display found: playing the demo scenario in the headless runner."
exec "$bin/gumdroprush-headless" "$@" "$here/tests/scenarios/demo.scn"
