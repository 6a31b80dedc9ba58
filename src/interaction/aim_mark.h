#pragma once
// The mark at the centre of the view, where the look ray points: dim while it offers
// nothing, bright while a prompt of what it rests on can be tapped.
#include <glm/vec4.hpp>

#include "platform/behaviour.h"
#include "platform/object.h"

namespace nh::game {

class AimMark final : public Behaviour {
  NH_BEHAVIOUR(AimMark)
 public:
  Ref<GameObject> player;                 // carries the item behaviours whose prompts the ray shows
  glm::vec4 dim{1, 1, 1, 0.3f};           // the mark's colour while nothing is offered
  glm::vec4 bright{1, 0.95f, 0.8f, 1};    // while a prompt is offered

  void fields(FieldVisitor& v) override { v("player", player).optional("dim", dim).optional("bright", bright); }
  void onStart() override { show(); }
  void onLateFrame() override { show(); }

  // Whether a prompt button of an item on `player` is on screen and can be tapped.
  bool offered() const;

 private:
  void show();
};

}  // namespace nh::game
