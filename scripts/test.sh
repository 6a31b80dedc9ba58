#!/usr/bin/env bash
# Fresh machine to test results: install what is missing, build, run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"
# Merged copies are held to their literal form by differential tests: those run again under the
# address and undefined-behaviour sanitisers (NH_MERGE_RUNS sets how many seeded runs).
cmake --preset asan-ubsan >/dev/null
cmake --build --preset asan-ubsan --target nh_test_runtime nh_test_enemy nh_test_chapter \
  nh_test_atmosphere
ctest --preset asan-ubsan -j "$(nproc)" \
  -R '^(CatchDifferential|CatchMerge|DollCatch|OpeningMerge|FlickerMerge|MergedStep)'
