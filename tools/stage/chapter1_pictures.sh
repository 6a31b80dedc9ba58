#!/usr/bin/env bash
# Takes three of the README's pictures of Chapter 1 with the game's own renderer: the
# walkthrough played in the window from the title screen and stopped after one of its steps (or
# at a later time), pictured there. The hall and the enemy in the doorway are moments staged in
# copies of the chapter (tools/stage/stage.py), 5 s in. Run from the repository after a release
# build.
set -euo pipefail
game=build/release/nighthouse
out=${1:-docs/images}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
walk_shot() {  # name, index of the last step kept, [time of the picture]
  python3 - "$2" "${3:-}" > "$tmp/$1.json" <<'PY'
import json, sys
steps = json.load(open("tests/chapter/scripts/chapter1_walkthrough.json"))
kept = steps[: int(sys.argv[1]) + 1]
at = float(sys.argv[2]) if sys.argv[2] else kept[-1]["t"]
print(json.dumps(kept + [{"t": at, "do": "stop"}]))
PY
  SDL_VIDEODRIVER=offscreen "$game" play --store "$tmp" --script "$tmp/$1.json" \
    --screenshot "$out/$1.png" --quality 3 --size 1280x720 --no-sound > /dev/null
}
torch='"Torch Mount/Held Torch": {"active": true}, "Torch Mount/Held Torch/Lights": {"active": true}'
stage_shot() {  # name, objects to set, view
  python3 tools/stage/stage.py assets/scenes/chapter_1.json "$tmp/$1.json" "$2" "$3"
  SDL_VIDEODRIVER=offscreen "$game" play --store "$tmp" --scene "$tmp/$1.json" \
    --screenshot "$out/$1.png" --frames 300 --dt 0.0166667 --quality 3 --size 1280x720 \
    --no-sound > /dev/null
}
stage_shot chapter1_hall "{$torch}" '{"eye": [0.6, 1.5, -5.4], "pitch": 6, "yaw": 355}'
stage_shot chapter1_enemy \
  "{$torch, \"Enemy\": {\"active\": true, \"position\": [-2.4, 0, -3], \"rotation\": [0, 90, 0],
    \"behaviours\": {\"EnemyAiTutorial\": {\"enabled\": false}, \"chase\": {\"enabled\": false}}}}" \
  '{"eye": [1.4, 1.5, -2.8], "pitch": 4, "yaw": 268}'
walk_shot chapter1_keypad 26        # the bedroom chest's keypad, two digits typed
walk_shot chapter1_fire 64 105.5    # the living-room fire, two seconds after it is lit
walk_shot chapter1_end 67 156       # the end panel after the closing in the garden
