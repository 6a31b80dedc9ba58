#!/usr/bin/env bash
# Takes the README's pictures of Chapter 2 with the game's own renderer, each moment staged
# in a copy of the chapter by tools/stage/stage.py. Run from the repository after a release build.
set -euo pipefail
game=build/release/nighthouse
out=${1:-docs/images}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot() {  # name, objects, [view]
  python3 tools/stage/stage.py assets/scenes/chapter_2.json "$tmp/$1.json" "${@:2}"
  SDL_VIDEODRIVER=offscreen "$game" play --scene "$tmp/$1.json" --screenshot "$out/$1.png" \
    --frames 30 --dt 0.0166667 --quality 3 --no-sound > /dev/null
}
hud='"Canvas/Controls/Doll Count": {"active": true}, "Canvas/Controls/Joystick": {"active": true},
     "Canvas/Controls/Jump": {"active": true}, "Canvas/Messages/Torch Hint": {"active": false},
     "Torch Mount/Held Torch/Lights": {"active": true}'
# A doll waiting on the kitchen table, by torchlight, the first already home.
shot chapter2_doll "{$hud, \"Dolls/Kitchen\": {\"active\": true}, \"Canvas/Prompts/Take Doll\": {\"active\": true},
  \"Doll Hunt\": {\"behaviours\": {\"DollCount\": {\"count\": 1}}},
  \"Dolls\": {\"behaviours\": {\"dollSpwan\": {\"point\": [\"Dolls/Kitchen\"]}}}}" \
  '{"eye": [-3.6, 1.5, 2.2], "pitch": 16, "yaw": 298}'
# The fourth doll in hand at the cradle in the nursery.
shot chapter2_hunt "{$hud, \"Main Camera/Held Doll\": {\"active\": true}, \"Canvas/Prompts/Lay Doll\": {\"active\": true},
  \"Doll Hunt\": {\"behaviours\": {\"DollCount\": {\"count\": 3}}}, \"Canvas/Messages/Cradle Hint\": {\"active\": true}}" \
  '{"eye": [2.4, 4.7, 4.6], "pitch": 38, "yaw": 150}'
# The closing: the Watcher at the nursery window, seen from the yard.
shot chapter2_window '{"Way Out": {"active": true}, "Closing/Garden Camera": {"active": true}, "Canvas": {"active": false}}'
# The end panel over the porch.
shot chapter2_end '{"Closing/Step Camera": {"active": true}, "Closing/Hanged Doll": {"active": true},
  "Way Out": {"active": true}, "End/Panel": {"active": true}, "Canvas/Controls": {"active": false},
  "Canvas/Frame": {"active": true}, "Canvas/Messages": {"active": false}}'
