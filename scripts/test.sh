#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build (warnings are errors), then the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then the threading tests under
# ThreadSanitizer (in a Java VM too), then a clang build of everything (compile only), then
# the browser build played in headless Chromium.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
jobs="${JOBS:-$(nproc)}"
ctest_args=(--output-on-failure -j "$jobs" --timeout 300)

echo "== build (warnings as errors)"
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGR_WERROR=ON
echo "== tests"
(cd "$here/build" && ctest "${ctest_args[@]}")

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
# The art tool runs during this build too; system libraries it renders with keep caches
# that the leak checker would report, so leaks are checked in the tests only.
ASAN_OPTIONS=detect_leaks=0 "$here/scripts/build.sh" "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DGR_WERROR=ON \
  -DGR_SANITIZE=address -DGR_BENCH=OFF
echo "== tests under ASan/UBSan"
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest "${ctest_args[@]}" -LE no-sanitize)

echo "== threading tests under ThreadSanitizer"
cmake -S "$here" -B "$here/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DGR_SANITIZE=thread -DGR_BENCH=OFF >/dev/null
cmake --build "$here/build-tsan" -j "$jobs" --target test_platform test_engine test_store
# Only the cases whose subject is threads (the ad callbacks, the log, the store's writer);
# the rest gain nothing from a third build.
for suite in test_platform test_engine test_store; do
  TSAN_OPTIONS=halt_on_error=1 "$here/build-tsan/bin/$suite" --gtest_filter='*Thread*'
done
# The same inside a real Java VM: the VM's threads calling into the game and its own.
cmake --build "$here/build-tsan" -j "$jobs" --target gumdroprush_jniprobe
(cd "$here/build-tsan" && ctest "${ctest_args[@]}" -L jvm-threads)
echo "== compile with clang (the browser toolchain's compiler family), warnings as errors"
CC=clang CXX=clang++ "$here/scripts/build.sh" "$here/build-clang" -DCMAKE_BUILD_TYPE=Debug -DGR_WERROR=ON \
  -DGR_BENCH=OFF
echo "== the browser build, played in headless Chromium"
"$here/scripts/test-web.sh" "$here/build"
echo "== all tests passed"
