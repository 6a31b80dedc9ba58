#!/usr/bin/env bash
# The same game natively and in wasm: every scene of the index, and each walkthrough with its
# scene, played by `nighthouse sim` both ways; the traces must be the same byte for byte, or
# agree but for the last digits of numbers (web/tests/traces_agree.cjs: the C libraries round a
# sine a unit apart, which the player bot's steering shows), and their error output the same.
# Usage: scripts/web_traces.sh [NATIVE_NIGHTHOUSE] [WASM_NIGHTHOUSE_JS]
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/release/nighthouse}
wasm=${2:-build/web/nighthouse.js}
for f in "$native" "$wasm"; do
  [ -e "$f" ] || { echo "web traces: $f is not built" >&2; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
runs=()
# Each scene of the index for 30 seconds, standing still.
while IFS= read -r scene; do
  runs+=("$scene||30")
done < <(node -e 'for (const k of Object.keys(require("./assets/scenes/index.json").scenes)) console.log(k)')
# The walkthroughs, the chapters' from the title screen to their end panels: scene|script|seconds.
runs+=(
  "Test Room|tests/player/scripts/test_room_walkthrough.json|12"
  "Test Items|tests/interaction/scripts/items_walkthrough.json|28"
  "Test Ending|tests/chapter/scripts/ending_walkthrough.json|53"
  "Test Ending|tests/chapter/scripts/doll_ending_walkthrough.json|33"
  "Test Catch|tests/enemy/catch_walkthrough.json|40"
  "Test Scares|tests/enemy/scares_walkthrough.json|40"
  "Test Ads|tests/ads/test_ads_walkthrough.json|40"
  "Main Menu|tests/chapter/scripts/chapter1_walkthrough.json|162"
  "Main Menu|tests/chapter/scripts/chapter2_walkthrough.json|160"
)
same=0
agree=0
differ=0
n=0
for run in "${runs[@]}"; do
  IFS='|' read -r scene script seconds <<< "$run"
  args=(sim "$scene" --seconds "$seconds" --seed 7)
  [ -n "$script" ] && args+=(--script "$script")
  n=$((n + 1))
  "$native" "${args[@]}" > "$out/$n.native" 2> "$out/$n.native.err" || true
  node --no-experimental-fetch "$wasm" "${args[@]}" > "$out/$n.wasm" 2> "$out/$n.wasm.err" || true
  lines=$(wc -l < "$out/$n.native")
  what="$scene ${script:+($script) }$seconds s, $lines lines"
  if [ "$lines" -eq 0 ] || ! cmp -s "$out/$n.native.err" "$out/$n.wasm.err"; then
    verdict="different"
  elif cmp -s "$out/$n.native" "$out/$n.wasm"; then
    verdict="same"
  elif node web/tests/traces_agree.cjs "$out/$n.native" "$out/$n.wasm" > "$out/$n.why"; then
    verdict="agree"
  else
    verdict="different"
  fi
  case $verdict in
    same) same=$((same + 1)); echo "same: $what" ;;
    agree) agree=$((agree + 1)); echo "same but for last digits: $what" ;;
    *)
      differ=$((differ + 1))
      echo "DIFFERENT: $what"
      cat "$out/$n.why" 2> /dev/null || true
      diff <(cat "$out/$n.native" "$out/$n.native.err") <(cat "$out/$n.wasm" "$out/$n.wasm.err") |
        head -8 || true ;;
  esac
done
echo "web traces: $((same + agree)) passed ($same byte for byte, $agree but for last digits), $differ failed"
[ "$differ" -eq 0 ]
