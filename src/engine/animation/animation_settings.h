#pragma once
// Teaches the scene loader the structured settings of animation: the "controller" of an
// Animator and the "clips" of an AnimationPlayer.

namespace nh {

// Registers the readers once per process; call before loading scenes.
void registerAnimationSettings();

}  // namespace nh
