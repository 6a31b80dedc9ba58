#!/usr/bin/env bash
# The game for a phone's browser: installs what is missing of the project's Debian packages and
# of emscripten, node and chromium (chromium for scripts/web_test.sh), builds the libraries from
# Debian's sources into a cache folder (scripts/web_deps.sh; NH_WEB_DEPS, by default
# ~/.cache/nighthouse-web), then the game:
#   build/web/site/nighthouse.html  with its .js, .wasm and .data (the assets and the font)
#   build/web/nighthouse.js         the same game under node (sim, validate), and the tests
# Serve build/web/site over HTTP to play (README: "In a phone's browser").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh emscripten nodejs chromium ca-certificates
export NODE_PATH=/usr/share/nodejs
prefix=$(bash scripts/web_deps.sh)
cmake --preset web -DNH_WEB_PREFIX="$prefix" > /dev/null
cmake --build --preset web -j "${NH_WEB_JOBS:-$(nproc)}" "$@"
echo "web: build/web/site/nighthouse.html"
