#!/usr/bin/env python3
"""Writes Chapter 2's walkthrough, tests/chapter/scripts/chapter2_walkthrough.json.

Which doll appears next is drawn from the game's one seeded generator, which the house's random
sounds draw from too, so a change to the house or to the walk's timing can change the dolls.
This plays the chapter in `sim` step by step: it starts with the doll placed at the start, and
after each doll laid in the cradle it reads from the trace which doll was placed next, then
where the doll ending gives the controls back, and writes the script that walks, looks and taps
through all of it. Run from the repository after a release build:

    python3 tools/stage/chapter2_walkthrough.py [build/release/nighthouse]
"""
import json
import os
import subprocess
import sys
import tempfile

GAME = sys.argv[1] if len(sys.argv) > 1 else "build/release/nighthouse"
OUT = "tests/chapter/scripts/chapter2_walkthrough.json"
START = 16  # the opening hands the controls over 10 s after the chapter loads at 5 s


def script(dolls, porch=None):
    a = [
        {"t": 1, "do": "tap", "path": "Menu/Play", "comment": "the title screen: PLAY opens the chapter choice"},
        {"t": 2, "do": "tap", "path": "Menu/Chapter 2 Locked/Watch Video",
         "comment": "Chapter 2 is still locked: a rewarded video opens it, and 3 s after it completes the chapter loads"},
        {"t": 15.5, "do": "tap", "path": "Canvas/Controls/Hud/Torch Switch",
         "comment": "the opening is over (the controls came at 10 s in): the torch on"},
    ]
    for i, d in enumerate(dolls):
        first = i == 0
        a += [
            {"t": START, "do": "walk_to", "path": "Dolls/" + d, "radius": 2.0, "seconds": 90, "wait": True,
             **({"comment": "each doll in turn: walk to it, look at it, take it"} if first else {})},
            {"t": START, "do": "look_at", "path": "Dolls/" + d, "wait": True},
            {"t": START, "do": "tap_prompt", "text": "Take the doll", "seconds": 2, "wait": True},
            {"t": START, "do": "walk_to", "point": [1.4, 3.2, 5.0], "radius": 0.4, "seconds": 90, "wait": True,
             **({"comment": "up to the nursery door, in, and lay it in the cradle; the next doll appears somewhere"}
                if first else {})},
            {"t": START, "do": "walk_to", "point": [2.6, 3.2, 5.0], "radius": 0.25, "seconds": 20, "wait": True},
            {"t": START, "do": "look_at", "path": "Nursery/Cradle", "wait": True},
            {"t": START, "do": "tap_prompt", "text": "Lay the doll down", "seconds": 2, "wait": True},
        ]
    if porch is not None:
        a += [
            {"t": porch, "do": "walk_to", "path": "Porch/End Volume", "radius": 0.8, "seconds": 90, "wait": True,
             "comment": "the fifth doll's ending has given the controls back: down the stairs and out onto the porch"},
            {"t": porch + 41, "do": "tap", "path": "End/Panel/Content/Main Menu",
             "comment": "the closing has ended on the end panel: back to the title screen"},
        ]
    return "[\n" + ",\n".join("  " + json.dumps(x) for x in a) + "\n]\n"


def play(text, seconds):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        f.write(text)
    try:
        out = subprocess.run([GAME, "sim", "Main Menu", "--script", f.name, "--seconds", str(seconds)],
                             capture_output=True, text=True, check=True).stdout
    finally:
        os.unlink(f.name)
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def placed(trace, after):
    return [l["obj"][len("Dolls/"):] for l in trace if l["ev"] == "active" and l.get("value") is True
            and l.get("obj", "").startswith("Dolls/") and l["t"] >= after]


def main():
    dolls = placed(play(script([]), 6), 0)[:1]
    while True:
        trace = play(script(dolls), 400)
        lays = [l["t"] for l in trace if l["ev"] == "click" and l["obj"] == "Canvas/Controls/Prompts/Lay Doll"]
        if len(lays) < len(dolls):
            sys.exit(f"doll {len(lays) + 1} ({dolls[len(lays)]}) was not laid down: see the bot lines of the trace")
        if len(dolls) == 5:
            break
        dolls.append(placed(trace, lays[-1])[0])
    back = [l["t"] for l in trace if l["ev"] == "active" and l.get("obj") == "Way Out" and l.get("value") is True]
    if not back:
        sys.exit("the doll ending did not give the way out")
    porch = round(back[0] + 0.75, 1)
    open(OUT, "w").write(script(dolls, porch))
    print(f"{OUT}: dolls {', '.join(dolls)}; the porch walk at {porch} s")


if __name__ == "__main__":
    main()
