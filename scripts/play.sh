#!/usr/bin/env bash
# Sets up, builds and starts the game: the desktop window when a display is there,
# otherwise the headless runner playing the demo scenario, with a word on what it showed.
# Only what playing needs is built; test.sh later builds the rest in the same folder.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/folders.sh"
"$here/scripts/deps.sh" --play
"$here/scripts/build.sh" "$NORMAL_DIR" "${PLAY_FLAGS[@]}" --target play
bin="$NORMAL_DIR/bin"
if [ -x "$bin/gumdroprush" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/gumdroprush" "$@"
fi
output="$NORMAL_DIR/demo-output.txt"
status=0
"$bin/gumdroprush-headless" "$@" "$here/tests/scenarios/demo.scn" > "$output" || status=$?
python3 "$here/scripts/describe_demo.py" "$output" "$NORMAL_DIR/demo-state.json"
exit "$status"
