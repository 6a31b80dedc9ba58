#!/usr/bin/env python3
"""Stages one moment of a scene for a picture: writes a copy of the scene with some objects
switched and, optionally, the view of play held at an eye and a look (the camera of play and
the torch in hand placed there, their followers switched off). Take the picture with the
game's own renderer:

    python3 tools/stage/stage.py assets/scenes/chapter_2.json /tmp/moment.json \
        '{"Dolls/Living Room": {"active": true}}' '{"eye": [-5.6, 1.5, -3.2], "pitch": 35, "yaw": 240}'
    SDL_VIDEODRIVER=offscreen build/release/nighthouse play --scene /tmp/moment.json \
        --screenshot out.png --frames 30 --dt 0.0166667 --quality 3

The second argument is a JSON object of object paths to the keys to set on them (`active`,
`position`, ...; `behaviours` maps a behaviour's name to the settings to change). The third
holds the view: `eye` [x, y, z], `pitch` and `yaw` in degrees. The camera of play is
"Main Camera" (with its `CameraScript`), the player "Player" (with `Movement`) and the torch's
mount "Torch Mount" (with `torchMove`), as in the chapters; an "Opening" group is switched off.
"""
import json
import math
import sys


def find(objects, parts, path):
    for o in objects:
        if o.get("name", o.get("prefab")) == parts[0]:
            return o if len(parts) == 1 else find(o.setdefault("children", []), parts[1:], path)
    # Not written in the scene (a prefab's child): an override entry reaches it.
    o = {"name": parts[0]}
    objects.append(o)
    return o if len(parts) == 1 else find(o.setdefault("children", []), parts[1:], path)


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    scene = json.load(open(sys.argv[1]))
    for path, keys in json.loads(sys.argv[3]).items():
        o = find(scene["objects"], path.split("/"), path)
        for k, v in keys.items():
            if k == "behaviours":
                for b in o.get("behaviours", []):
                    b.update(v.get(b["behaviour"], {}))
            else:
                o[k] = v
    if len(sys.argv) == 5:
        view = json.loads(sys.argv[4])
        eye, pitch, yaw = view["eye"], view["pitch"], view["yaw"]
        cam = find(scene["objects"], ["Main Camera"], "Main Camera")
        cam.update(active=True, position=eye, rotation=[pitch, yaw, 0])
        for b in cam.get("behaviours", []):
            b["enabled"] = False
        player = find(scene["objects"], ["Player"], "Player")
        player["position"] = [eye[0], eye[1] - 1.5, eye[2]]
        for b in player.get("behaviours", []):
            if b["behaviour"] == "Movement":
                b["enabled"] = False
        # The torch hangs where torchMove holds it: 0.4 ahead, 0.2 down, 0.5 right of the eye.
        mount = find(scene["objects"], ["Torch Mount"], "Torch Mount")
        for b in mount.get("behaviours", []):
            b["enabled"] = False
        cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        cp, sp = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
        forward, right, up = (sy * cp, -sp, cy * cp), (cy, 0, -sy), (sy * sp, cp, cy * sp)
        mount["position"] = [eye[i] + 0.5 * right[i] - 0.2 * up[i] + 0.4 * forward[i] for i in range(3)]
        mount["rotation"] = [pitch, yaw, 0]
        find(scene["objects"], ["Opening"], "Opening")["active"] = False
    json.dump(scene, open(sys.argv[2], "w"), indent=1)


if __name__ == "__main__":
    main()
