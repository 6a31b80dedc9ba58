#!/usr/bin/env bash
# Builds the fuzz targets (the `fuzz` preset, clang) and runs each for SECONDS (default 60)
# on a corpus that starts from the game's own scenes, prefabs, scripts and a store.
#   bash fuzz/run.sh [SECONDS] [scene|script|store ...]    (0: build and gather seeds only)
# A crash, a sanitizer report or an input taking more than a second fails the run; the input
# is kept in build/fuzz/artifacts/. Without clang and libFuzzer it says so and does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene script store)

if ! command -v clang++ >/dev/null ||
   ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
     clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "fuzz: skipped: clang++ with libFuzzer is not installed (clang, libclang-rt-dev)"
  exit 0
fi
mkdir -p build
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j "${NH_FUZZ_JOBS:-8}"; } >build/fuzz-build.log 2>&1; then
  echo "fuzz: the clang build of the fuzz targets failed; see build/fuzz-build.log"
  grep -m 3 "error:" build/fuzz-build.log || true
  exit 1
fi

out=build/fuzz
seeds=$out/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{scene,script,store} "$out"/artifacts
# Scenes as they are, and one scene per game prefab, the prefab given as the input's own.
for f in assets/scenes/*.json tests/*/scenes/*.json; do
  [ "$(basename "$f")" = index.json ] || cp "$f" "$seeds/scene/$(echo "$f" | tr / _)"
done
for f in assets/prefabs/*.json; do
  { echo '{"name": "Fuzz", "objects": [{"prefab": "fuzz"}, {"prefab": "door"}]}'
    echo '#prefab'
    cat "$f"; } > "$seeds/scene/prefab_$(basename "$f")"
done
cp tests/*/scripts/*.json fuzz/seeds/script/*.json "$seeds/script/"
cp fuzz/seeds/store/*.json "$seeds/store/"
[ "$seconds" -eq 0 ] && { echo "fuzz: targets and seeds are ready in $out"; exit 0; }

status=0
for t in "${targets[@]}"; do
  corpus=$out/corpus/$t
  mkdir -p "$corpus"
  echo "fuzz: $t for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 "$out/nh_fuzz_$t" "$corpus" "$seeds/$t" \
      -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$out/artifacts/$t-" -print_final_stats=1 \
      >"$out/$t.log" 2>&1; then
    echo "fuzz: $t FAILED; see $out/$t.log and $out/artifacts/"
    grep -E "ERROR|runtime error|Timeout|==[0-9]+==" "$out/$t.log" | head -5 || true
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$out/$t.log" | tail -2 || true
done
exit $status
