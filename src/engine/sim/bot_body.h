#pragma once
// What the player bot reads of the player's body: whether the game holds it still (so a walk
// waits instead of counting it as stuck) and whether it stands in a volume it walks to.
namespace nh {

class GameObject;
class Scene;

// The game holds the player when no stick can be reached (the controls hidden, a cut-scene)
// or when the player's walking behaviour ("Movement") is switched off, as a scare does.
bool playerHeld(Scene& scene, const GameObject& player);

// Whether the player's body (its capsule, else its position) reaches into one of the trigger
// boxes of `target` or of what is under it: a walk to a volume has arrived once it has.
bool inTriggerOf(const GameObject& target, const GameObject& player);

}  // namespace nh
