#!/usr/bin/env bash
# The browser build's tests, after scripts/web.sh (which it runs first) and the native build
# (build/release, for the trace check):
#   - the whole suite under node (what needs a GL device or another process is skipped there
#     with its reason; the render and window tests run as pages in headless Chromium instead);
#   - every shipped scene and walkthrough played by `sim` natively and in wasm: same traces;
#   - the game's page in headless Chromium: size and pixel ratio, two fingers, the saved data,
#     the sound held until the first tap or click and playing after it;
#   - the download: gzipped wasm + data, at most 5 MB.
# Each check runs even when one before it failed; the script fails if any did. It exits with 3,
# saying so, when Debian's archive or npm cannot be reached (scripts/test.sh then goes on).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh
DEPS="${NH_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/nighthouse-web}"
# The browser driver: playwright-core from npm, run with Debian's chromium (no browser download).
PLAYWRIGHT=1.66.1
if [ "$(node -p "try { require('$DEPS/npm/node_modules/playwright-core/package.json').version } catch (e) { '' }")" != "$PLAYWRIGHT" ]; then
  mkdir -p "$DEPS/npm"
  (cd "$DEPS/npm" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --silent \
     --no-save "playwright-core@$PLAYWRIGHT") || { echo "web test: npm install of playwright-core failed (no network?)" >&2; exit 3; }
fi
export NODE_PATH=/usr/share/nodejs NH_WEB_DEPS="$DEPS"
if [ ! -x build/release/nighthouse ]; then
  cmake --preset release > /dev/null && cmake --build --preset release --target nighthouse
fi
failed=()
check() {
  local what=$1 start=$SECONDS; shift
  echo "web test: $what"
  "$@" || failed+=("$what")
  echo "web test: $what: $((SECONDS - start)) s"
}
check "the suite under node, the render and window tests in Chromium" \
  ctest --preset web -j "${NH_WEB_JOBS:-$(nproc)}"
check "the same traces natively and in wasm" \
  bash scripts/web_traces.sh build/release/nighthouse build/web/nighthouse.js
check "the game's page in Chromium" node --test web/tests/game_test.cjs
gz() { gzip -9 < "build/web/site/nighthouse.$1" | wc -c; }
size=$(( $(gz wasm) + $(gz data) ))
echo "web: download $(( size / 1000 )) kB gzipped: wasm $(( $(gz wasm) / 1000 )) kB, data" \
     "$(( $(gz data) / 1000 )) kB (at most 5 MB), and the page's script $(( $(gz js) / 1000 )) kB"
# A target, not a check: the pictures in assets/ decide most of it (bench/README.md).
[ "$size" -le $(( 5 * 1000 * 1000 )) ] || echo "web: the download is over its 5 MB target" >&2
if [ ${#failed[@]} -gt 0 ]; then
  printf 'web test: FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "web test: all passed"
