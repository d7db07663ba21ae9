#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture: the main menu and a classic board side by
# side, at a phone's shape. It builds the window, plays the picture walk
# (tests/pictures/walk.scn, the picture test's tour of every screen) up to its classic board in
# the window under a virtual X server, and joins the two screenshots into one small PNG.
#
#   scripts/readme-shot.sh [OUTPUT]      (default docs/screenshot.png)
#
# FRAME sets the phone's shape in pixels (default 360x780, 9:19.5).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/docs/screenshot.png}"
frame="${FRAME:-360x780}"
source "$here/scripts/folders.sh"
# The virtual X server comes with the test packages.
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$NORMAL_DIR" "${PLAY_FLAGS[@]}" --target play

work="$(mktemp -d "${TMPDIR:-/tmp}/gr-readme-shot-XXXXXX")"
trap 'rm -rf "$work"' EXIT
# The walk up to its classic board: the menu's and the board's `shot` lines become
# screenshots, the other shots are dropped.
awk -v dir="$work" '
  $1 == "shot" && $2 == "menu"    { print "screenshot " dir "/menu.png"; next }
  $1 == "shot" && $2 == "classic" { print "screenshot " dir "/classic.png"; exit }
  $1 == "shot"                    { next }
  { print }' "$here/tests/pictures/walk.scn" > "$work/walk.scn"
# A fixed clock and a fresh data folder: the same picture every time.
(cd "$work" && DBUS_SESSION_BUS_ADDRESS=disabled: xvfb-run -a -s "-screen 0 1024x1024x24" \
  "$NORMAL_DIR/bin/gumdroprush" --script "$work/walk.scn" --fast --frame "$frame" --lang en \
  --data "$work/data" --clock 1798027200 > "$work/log.txt" 2>&1) || {
  cat "$work/log.txt" >&2
  exit 1
}
python3 "$here/scripts/side_by_side.py" "$out" "$work/menu.png" "$work/classic.png"
echo "$out: $(stat -c %s "$out") bytes"
