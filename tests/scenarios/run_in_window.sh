#!/bin/sh
# run_in_window.sh GAME SCRIPT [game options...]
# Plays SCRIPT in the desktop window on a virtual display (frames flat out) with a data folder
# of its own, and passes when the window ends with status 0. A script may name extra options on
# a line "# options: ...", as for the runner.
export TZ=UTC
game="$1"; script="$2"; shift 2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
extra=$(sed -n 's/^# options: //p' "$script" | head -n 1)
data=$(mktemp -d "${TMPDIR:-/tmp}/gumdroprush-window-XXXXXX") || exit 1
# The leak checker would see the GL driver's own allocations; the window needs no session bus.
# shellcheck disable=SC2086
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" DBUS_SESSION_BUS_ADDRESS=disabled: \
  xvfb-run -a -s '-screen 0 800x1000x24' "$game" --data "$data" "$@" $extra --script "$script" --fast
status=$?
rm -rf "$data"
exit $status
