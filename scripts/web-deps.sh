#!/usr/bin/env bash
# Sets up the browser build: Debian's Emscripten (and the acorn parser its JavaScript
# optimiser loads), Chromium and npm for the browser tests, and the sources of jsoncpp and
# pugixml from Debian's own source packages, unpacked into DIR (default build-web/deps).
# Nothing else is downloaded: Emscripten's ports are not used. With GR_PLAY_ONLY=1
# (play-web.sh) the test tools are left out: serving the page needs only node.
#
#   scripts/web-deps.sh [DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
deps="${1:-$here/build-web/deps}"

PACKAGES=(emscripten node-acorn binaryen dpkg-dev)
play_only="${GR_PLAY_ONLY:-0}"
[ "$play_only" = 1 ] || PACKAGES+=(chromium)
SOURCES=(libjsoncpp pugixml)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node and npm run the browser tests; a machine that has them from elsewhere keeps them.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
[ "$play_only" = 1 ] || command -v npm >/dev/null 2>&1 || missing+=(npm)

# apt-get source needs a deb-src entry beside the machine's deb entries (same mirrors).
src_list=/etc/apt/sources.list.d/gumdroprush-deb-src.sources
need_src=0
for s in "${SOURCES[@]}"; do
  [ -d "$deps/$s" ] || need_src=1
done
if [ "$need_src" -eq 1 ] && ! apt-get source --print-uris "${SOURCES[0]}" >/dev/null 2>&1; then
  need_src_entry=1
else
  need_src_entry=0
fi

if [ ${#missing[@]} -gt 0 ] || [ "$need_src_entry" -eq 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The browser build needs Debian packages and source packages. As root, run:"
    echo "  sudo $0 $deps"
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if [ "$need_src_entry" -eq 1 ]; then
    echo "Adding deb-src entries beside the deb entries: $src_list"
    python3 - "$src_list" <<'PY'
import glob, re, sys
entries = []
# deb822 files (Types: deb) and one-line lists (deb URI SUITE COMPONENTS...)
for path in glob.glob('/etc/apt/sources.list.d/*.sources'):
    if path == sys.argv[1]:
        continue
    for block in open(path).read().split('\n\n'):
        fields = dict(re.findall(r'^(\S+):\s*(.*)$', block, re.M))
        if 'deb' in fields.get('Types', '').split() and fields.get('Enabled', 'yes') != 'no':
            entries.append(fields)
for path in ['/etc/apt/sources.list'] + glob.glob('/etc/apt/sources.list.d/*.list'):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        m = re.match(r'^deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.*)$', line.strip())
        if m:
            entry = {'URIs': m.group(2), 'Suites': m.group(3), 'Components': m.group(4)}
            signed = re.search(r'signed-by=([^\s\]]+)', m.group(1) or '')
            if signed:
                entry['Signed-By'] = signed.group(1)
            entries.append(entry)
# One deb-src entry per mirror and suite: a machine may list the same mirror twice (a one-line
# list beside a deb822 file), and apt refuses two entries of one mirror and suite whose
# Signed-By differ. The keyring of whichever entry names one is kept.
merged = {}
for e in entries:
    for suite in e['Suites'].split():
        key = (e['URIs'], suite)
        seen = merged.setdefault(key, {'Components': e['Components'], 'Signed-By': ''})
        if not seen['Signed-By'] and e.get('Signed-By'):
            seen['Signed-By'] = e['Signed-By']
out = []
for (uri, suite), e in merged.items():
    block = ['Types: deb-src', 'URIs: ' + uri, 'Suites: ' + suite, 'Components: ' + e['Components']]
    if e['Signed-By']:
        block.append('Signed-By: ' + e['Signed-By'])
    out.append('\n'.join(block))
open(sys.argv[1], 'w').write('\n\n'.join(out) + '\n')
PY
  fi
  apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

mkdir -p "$deps"
for s in "${SOURCES[@]}"; do
  [ -d "$deps/$s" ] && continue
  work="$(mktemp -d "$deps/.fetch-$s-XXXXXX")"
  chmod 755 "$work"  # apt fetches as its own user
  (cd "$work" && apt-get source -qq "$s" >/dev/null)
  unpacked="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  if [ -z "$unpacked" ]; then
    echo "apt-get source $s unpacked nothing" >&2
    rm -rf "$work"
    exit 1
  fi
  mv "$unpacked" "$deps/$s"
  rm -rf "$work"
done
