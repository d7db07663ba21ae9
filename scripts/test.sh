#!/usr/bin/env bash
# Sets up, builds and runs every test, in steps:
#   normal    the normal build (GCC, warnings as errors) and its whole test suite
#   sanitize  every test again under AddressSanitizer + UndefinedBehaviorSanitizer, built by
#             clang with warnings as errors, the in-process fuzzing harnesses among them
#   threads   the tests whose subject is threads (their CTest labels contain "threads"; in a
#             Java VM too) under ThreadSanitizer
#   web       the browser build, played in headless Chromium
# `scripts/test.sh STEP...` runs only the named steps; `--list` names them all.
# A new kind of check is one step_<name> function below and its name in STEPS.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/folders.sh"
jobs="${JOBS:-$(nproc)}"
ctest_args=(--output-on-failure -j "$jobs" --timeout 300)

step_normal() {
  "$here/scripts/build.sh" "$NORMAL_DIR" "${NORMAL_FLAGS[@]}"
  (cd "$NORMAL_DIR" && ctest "${ctest_args[@]}")
}

# The sanitizer folders read the normal build's resources.
normal_resources() {
  "$here/scripts/build.sh" "$NORMAL_DIR" "${NORMAL_FLAGS[@]}" --target resources
}

step_sanitize() {
  normal_resources
  "$here/scripts/build.sh" "$SANITIZE_DIR" "${SANITIZE_FLAGS[@]}"
  (cd "$SANITIZE_DIR" && ASAN_OPTIONS=detect_leaks=1 ctest "${ctest_args[@]}" -LE no-sanitize)
}

step_threads() {
  normal_resources
  "$here/scripts/build.sh" "$THREADS_DIR" "${THREADS_FLAGS[@]}" --target threads
  (cd "$THREADS_DIR" && TSAN_OPTIONS=halt_on_error=1 ctest "${ctest_args[@]}" -L threads)
}

step_web() {
  normal_resources
  "$here/scripts/test-web.sh" "$NORMAL_DIR"
}

STEPS=(normal sanitize threads web)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${STEPS[@]}"
  exit 0
fi
chosen=("$@")
[ ${#chosen[@]} -gt 0 ] || chosen=("${STEPS[@]}")
for step in "${chosen[@]}"; do
  if ! declare -F "step_$step" >/dev/null; then
    echo "test.sh: no step '$step' (steps: ${STEPS[*]})" >&2
    exit 2
  fi
done

"$here/scripts/deps.sh"
timings=()
for step in "${chosen[@]}"; do
  echo "== $step"
  started=$SECONDS
  "step_$step"
  timings+=("$(printf '%-10s %4d s' "$step" $((SECONDS - started)))")
done
echo "== all tests passed"
printf '   %s\n' "${timings[@]}"
