#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build (warnings are errors), then the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then the threading tests under
# ThreadSanitizer.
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
"$here/scripts/build.sh" "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DGR_WERROR=ON \
  -DGR_SANITIZE=address -DGR_BENCH=OFF
echo "== tests under ASan/UBSan"
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest "${ctest_args[@]}" -LE no-sanitize)

echo "== threading tests under ThreadSanitizer"
"$here/scripts/build.sh" "$here/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DGR_SANITIZE=thread -DGR_BENCH=OFF
(cd "$here/build-tsan" && ctest "${ctest_args[@]}" -R Thread)
echo "== all tests passed"
