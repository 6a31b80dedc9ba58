#!/usr/bin/env bash
# Takes the README's pictures of Chapter 2 with the game's own renderer: two from the walkthrough
# played in the window and stopped at a step, two moments staged in a copy of the chapter by
# tools/stage/stage.py. Run from the repository after a release build (a few minutes).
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
# In play: the walkthrough in the window, cut after one of its steps (the chapter opened from a
# store that has it unlocked, since the window's test ad waits for a real tap), pictured there.
walk_shot() {  # name, index of the last step kept, [when to stop, if later than that step]
  printf '{"nighthouse-store": 1, "values": {"Levels": {"int": 1}}}' > "$tmp/store.json"
  python3 - "$2" "${3:-13}" > "$tmp/$1.json" <<'PY'
import json, sys
steps = json.load(open("tests/chapter/scripts/chapter2_walkthrough.json"))
# PLAY on the unlocked chapter loads it at once, 3 s sooner than the video does.
head = [{"t": 1, "do": "tap", "path": "Menu/Play"},
        {"t": 2.016667, "do": "tap", "path": "Menu/Chapter 2/Play Chapter 2"}]
rest = [dict(s, t=round(s["t"] - 3.0, 6)) for s in steps[2:]]
print(json.dumps((head + rest)[: int(sys.argv[1]) + 1] + [{"t": float(sys.argv[2]), "do": "stop"}]))
PY
  SDL_VIDEODRIVER=offscreen "$game" play --store "$tmp" --script "$tmp/$1.json" \
    --screenshot "$out/$1.png" --quality 3 --no-sound > /dev/null
}
# The second doll, on the landing chair, as the walkthrough looks at it (a few minutes).
walk_shot chapter2_doll 11
# The fourth doll in hand at the cradle, three home, as the walkthrough looks at the cradle.
walk_shot chapter2_hunt 29
# 12:00: the thing comes up through the cellar door, 1.5 s into its entrance (the fourth doll
# in hand elsewhere in the house).
walk_shot chapter2_entrance 26 63.6
# The closing: the Watcher at the nursery window, seen from the yard.
shot chapter2_window '{"Way Out": {"active": true}, "Way Out/Word": {"active": false},
  "Closing/Garden Camera": {"active": true}, "Canvas": {"active": false}}'
# The end panel over the porch.
shot chapter2_end '{"Closing/Step Camera": {"active": true}, "Closing/Hanged Doll": {"active": true},
  "Way Out": {"active": true}, "Way Out/Word": {"active": false}, "End/Panel": {"active": true}, "Canvas/Controls": {"active": false},
  "Canvas/Frame": {"active": true}, "Canvas/Controls/Hud/Messages": {"active": false}}'
