#!/bin/sh
# run_scenario.sh RUNNER EXPECTED_STATUS SCRIPT [runner options...]
# Plays SCRIPT and passes when the runner ends with EXPECTED_STATUS. A script may name
# extra runner options on a line "# options: ...".
export TZ=UTC
runner="$1"; expected="$2"; script="$3"; shift 3
extra=$(sed -n 's/^# options: //p' "$script" | head -n 1)
# shellcheck disable=SC2086
"$runner" "$@" $extra "$script"
status=$?
if [ "$status" -ne "$expected" ]; then
  echo "runner ended with status $status, expected $expected" >&2
  exit 1
fi
exit 0
