#!/usr/bin/env bash
# Fresh machine to test results: install what is missing, build, run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"
# What the runtime merges, caches or skips is held to its plain form by differential tests: those
# run again under the address and undefined-behaviour sanitisers (NH_MERGE_RUNS and
# NH_DIFFERENTIAL_RUNS set how many seeded runs). A suite named ...Merge or ...Differential in
# these binaries runs here without being listed. CheckedBuild shows that a fault found under the
# sanitisers does fail its test.
cmake --preset asan-ubsan >/dev/null
cmake --build --preset asan-ubsan --target nh_test_runtime nh_test_enemy nh_test_chapter \
  nh_test_atmosphere nh_test_physics nh_test_audio nh_test_interaction
ctest --preset asan-ubsan -j "$(nproc)" \
  -R '^[A-Za-z]*(Merge|Differential)[./]|^(DollCatch|MergedStep|MovedColliders|CameraIndex|CheckedBuild)\.'
# A short run of each fuzz target (docs/fuzzing.md); skipped, saying so, without clang.
bash fuzz/run.sh 45
# The browser build (README: "In a phone's browser"): Debian's emscripten and sources, the suite
# under node, the render and window tests and the game's page in headless Chromium, and the same
# traces natively and in wasm. Skipped, saying so, only when Debian's archive or npm cannot be
# reached.
web=0
bash scripts/web_test.sh || web=$?
if [ "$web" -eq 3 ]; then
  echo "test: THE BROWSER BUILD WAS NOT TESTED: its sources or packages could not be fetched" >&2
elif [ "$web" -ne 0 ]; then
  exit "$web"
fi
