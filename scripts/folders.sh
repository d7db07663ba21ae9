# Sourced by play.sh and test.sh: the build folders and the settings each is configured with.
# play.sh and test.sh use the same normal folder with the same settings, so whichever runs
# second builds only what the first did not.

# The normal build: what the player runs, every test, the benchmarks. GCC, warnings as errors.
# Optimised, with line tables for debug information (CMakeLists.txt).
NORMAL_DIR="$here/build"
NORMAL_FLAGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGR_WERROR=ON -DGR_TESTS=ON -DGR_BENCH=ON)
# What play.sh gives the same folder: a new one is made without the tests and benchmarks,
# whose packages only test.sh installs (scripts/deps.sh); one that has them keeps them. The
# compile settings are the same, so test.sh then compiles only what playing did not need.
PLAY_FLAGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGR_WERROR=ON)
[ -f "$NORMAL_DIR/CMakeCache.txt" ] || PLAY_FLAGS+=(-DGR_TESTS=OFF -DGR_BENCH=OFF)

# Every test again under AddressSanitizer + UndefinedBehaviorSanitizer, compiled by clang (the
# browser toolchain's compiler family) with warnings as errors: one build is both the clang
# check and the sanitizer run. It takes the normal build's resources instead of rendering the
# art a second time.
SANITIZE_DIR="$here/build-sanitize"
SANITIZE_FLAGS=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DGR_WERROR=ON -DGR_BENCH=OFF
                -DGR_SANITIZE=address -DGR_PREBUILT_RESOURCES="$NORMAL_DIR/resources")

# The tests whose subject is threads, under ThreadSanitizer. GCC: a Java VM runs with GCC's
# shared ThreadSanitizer runtime preloaded, not with clang's.
THREADS_DIR="$here/build-tsan"
THREADS_FLAGS=(-DCMAKE_BUILD_TYPE=Debug -DGR_WERROR=ON -DGR_SANITIZE=thread -DGR_BENCH=OFF
               -DGR_PREBUILT_RESOURCES="$NORMAL_DIR/resources")
