#!/usr/bin/env bash
# Builds the game for the browser (build-web/) and plays it in Debian's headless Chromium:
# the page, the menu in both languages, a classic level, rewards kept across reloads, the
# analytics upload to a real collector, and the page without WebGL. The native build in
# NATIVE (default build/) gives the art and the collector.
#
#   scripts/test-web.sh [NATIVE]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
native="${1:-$here/build}"
jobs="${JOBS:-$(nproc)}"
web="$here/build-web"

"$here/scripts/build-web.sh" "$web" "$native"
cmake --build "$native" -j "$jobs" --target gumdroprush-collector

# playwright-core at the version package-lock.json pins, installed outside the source tree;
# it drives the system's Chromium and downloads no browser of its own.
node_dir="$web/node"
mkdir -p "$node_dir"
if ! cmp -s "$here/tests/web/package-lock.json" "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules" ]; then
  cp "$here/tests/web/package.json" "$here/tests/web/package-lock.json" "$node_dir/"
  (cd "$node_dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

export GR_WEB_SITE="$web/site"
export GR_WEB_NODE_MODULES="$node_dir/node_modules/playwright-core"
export GR_COLLECTOR="$native/bin/gumdroprush-collector"
cd "$here"
node --test tests/web/
