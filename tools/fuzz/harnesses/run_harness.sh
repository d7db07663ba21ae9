#!/bin/sh
# run_harness.sh FUZZER RUNS HARNESS_FOLDER CRASH_FOLDER
# Fuzzes one in-process harness for RUNS runs with seed 1 (so a run repeats), starting from the
# committed corpus and regressions of HARNESS_FOLDER; what the fuzzer adds to its corpus goes
# to a scratch folder removed at the end. A crash, a leak, a hang or a broken promise leaves
# its input in CRASH_FOLDER (the fuzzer's output names the file): copy it into
# HARNESS_FOLDER/regressions, where every build replays it from then on.
set -eu
fuzzer=$1; runs=$2; folder=$3; crashes=$4
scratch=$(mktemp -d "${TMPDIR:-/tmp}/gr-fuzz-corpus-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$crashes"
set -- "$scratch" "$folder/corpus"
if [ -d "$folder/regressions" ]; then set -- "$@" "$folder/regressions"; fi
"$fuzzer" -runs="$runs" -seed=1 -timeout=10 -print_final_stats=1 -artifact_prefix="$crashes/" "$@"
