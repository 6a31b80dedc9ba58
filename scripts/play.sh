#!/usr/bin/env bash
# Fresh machine to running game: install what is missing, build, start.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/nighthouse "$@"
