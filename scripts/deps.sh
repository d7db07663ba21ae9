#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing
# (with --play: not those only the tests need).
# As root it runs apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

PACKAGES=(
  build-essential clang libclang-rt-dev cmake ninja-build pkg-config ccache python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev libjsoncpp-dev libssl-dev libcurl4-openssl-dev
  libsqlite3-dev libpq-dev postgresql libstb-dev libpng-dev
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev
  librsvg2-dev libcairo2-dev libfreetype-dev libmp3lame-dev
  fonts-wqy-microhei fonts-dejavu-core
  xvfb xauth chromium xdotool heaptrack
  openjdk-17-jdk-headless
)
# Only the tests need these (the collector's deployment checks: systemd-analyze verify on its
# unit, a real nginx in front of it); play.sh passes --play and goes without them.
TEST_PACKAGES=(systemd nginx)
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
