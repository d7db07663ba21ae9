#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing;
# with --play only those playing needs (play.sh).
# As root it runs apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

# What playing needs (play.sh): the compiler and build tools, the libraries the game's two
# programs and artgen (which makes the resources) compile against, and the fonts artgen draws
# the text with. ccache too: a build folder made without it would compile everything again
# once test.sh installed it, as the compile command changes. python3 tells what the demo showed.
PLAY_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache python3
  libpugixml-dev libjsoncpp-dev libcurl4-openssl-dev libstb-dev libpng-dev
  libsdl2-dev libsdl2-mixer-dev libgles-dev
  librsvg2-dev libcairo2-dev libfreetype-dev libmp3lame-dev
  fonts-wqy-microhei fonts-dejavu-core
)
# What the tests, the benchmarks and the other tools need besides (test.sh):
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # the sanitizer build and the fuzzing harnesses: clang, its sanitizer and libFuzzer runtimes
  clang libclang-rt-dev
  # the collector and its stores; the tests start a real PostgreSQL server of their own
  libssl-dev libsqlite3-dev libpq-dev postgresql
  # the window under Xvfb; the desktop benchmark's comparison (bench/desktop_compare.py)
  xvfb xauth xdotool heaptrack
  # the report page and the browser tests in headless Chromium
  chromium
  # the game inside a Java VM (hosts/jni)
  openjdk-17-jdk-headless
  # the collector's deployment checks: systemd-analyze verify on its unit, nginx in front of it
  systemd nginx
)
PACKAGES=("${PLAY_PACKAGES[@]}")
if [ "${1:-}" != "--play" ]; then
  PACKAGES+=("${TEST_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # The tests start their own nginx and PostgreSQL in folders of their own: installing the
  # packages must not start the system's services (the standard way: a policy that refuses).
  policy=/usr/sbin/policy-rc.d
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' > "$policy"
    chmod 755 "$policy"
    trap 'rm -f "$policy"' EXIT
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Run this, then try again:"
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi
