#!/usr/bin/env bash
# Sets up and builds the game for the browser, then serves it on a loopback port and prints
# the address to open. PORT chooses the port (default 8080; a busy one gives a free one).
#
#   scripts/play-web.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# Playing installs only what playing needs; test.sh adds the test tools later.
GR_PLAY_ONLY=1 "$here/scripts/build-web.sh" "$here/build-web" "$here/build"
# A settings.json beside the page is used when present (docs/web.md); ?settings=URL picks
# another of the same site.
exec node "$here/tests/web/serve.mjs" "$here/build-web/site" "${PORT:-8080}"
