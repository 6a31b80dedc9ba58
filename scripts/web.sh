#!/usr/bin/env bash
# The game for a phone's browser: installs Debian's emscripten (and chromium with the test
# driver, for scripts/web_test.sh), builds the libraries from Debian's sources into a cache
# folder (scripts/web_deps.sh; NH_WEB_DEPS, by default ~/.cache/nighthouse-web), then the game:
#   build/web/site/nighthouse.html  with its .js, .wasm and .data (the assets and the font)
#   build/web/nighthouse.js         the same game under node (sim, validate), and the tests
# Serve build/web/site over HTTP to play (README: "In a phone's browser").
set -euo pipefail
cd "$(dirname "$0")/.."
PACKAGES=(emscripten nodejs chromium ca-certificates)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  install() { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; }
  install || { sleep 5; install; }  # one retry for a transient mirror hiccup
fi
export NODE_PATH=/usr/share/nodejs
prefix=$(bash scripts/web_deps.sh)
cmake --preset web -DNH_WEB_PREFIX="$prefix" > /dev/null
cmake --build --preset web -j "${NH_WEB_JOBS:-$(nproc)}" "$@"
echo "web: build/web/site/nighthouse.html"
